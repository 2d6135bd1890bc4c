/*
 * Carries out the editor's file commands and the copy and paste of one frame. New and open swap in
 * a whole object, set loadedPath, refresh the panel and enable the menus. Save and save as settle
 * loadedPath, then writeFrameDataFile serialises the object before replaceFile touches the disk. A
 * pasted frame has to get through checkPastedFrame and the FrameData constructor before it
 * overwrites the current one. An empty loadedPath means that the open object has no file yet.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include "LibCore/Os/Clipboard.hpp"
#include "LibCore/Resources/Game.hpp"
#include "FrameDataEditor/FrameDataFile.hpp"
#include "FrameDataEditor/PanelRefresh.hpp"
#include "FrameDataEditor/ShellState.hpp"

namespace Emberlattice
{
	namespace
	{
		/// The menus that need an open file.
		const char *const FILE_MENUS[] = {"New", "Remove", "Misc"};

		void enableFileMenus(const std::shared_ptr<tgui::MenuBar> &bar)
		{
			for (auto menu : FILE_MENUS)
				bar->setMenuEnabled(menu, true);
		}

		void showSaveFailure(const std::string &path, const std::string &reason)
		{
			Utils::dispMsg("Saving failed", path + ": " + reason, Utils::MB_ICONERROR, nullptr);
		}

		/// Writes text to path whole, through a temporary file beside it; the errno text on failure.
		std::optional<std::string> replaceFile(const std::string &path, const std::string &text)
		{
			// The process id keeps two running editors from sharing a temporary file: "a.json" in
			// process 42 uses "a.json.42.tmp". Being in the same folder lets rename replace the
			// target without copying across file systems.
			auto temporary = path + "." + std::to_string(getpid()) + ".tmp";
			FILE *file = std::fopen(temporary.c_str(), "w");

			if (!file)
				return std::strerror(errno);

			bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
			// Saved at once, since fclose may change errno.
			int error = errno;

			// Closing flushes buffered data, so a full disk may show only here. An earlier write
			// error keeps its own errno.
			if (std::fclose(file) != 0 && written) {
				written = false;
				error = errno;
			}
			if (written && std::rename(temporary.c_str(), path.c_str()) == 0)
				return std::nullopt;
			// Here the rename failed; its errno is taken before remove can overwrite it.
			if (written)
				error = errno;
			std::remove(temporary.c_str());
			return std::strerror(error);
		}

		/// A path of a pasted frame stays inside the folder it is relative to: not absolute (nor a
		/// drive path) and no ".." component, with '/' and '\' both separating.
		void checkRelativePath(const std::string &key, const std::string &path)
		{
			bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');

			// A colon in second place counts as a drive, so "C:x" is refused even without a
			// separator.
			if (path.size() >= 2 && path[1] == ':')
				absolute = true;
			if (absolute)
				throw std::invalid_argument(key + " path \"" + path + "\" is absolute");

			size_t start = 0;

			// Compares whole components: "a/../b" is refused at its second one, while "..a"
			// passes. The last round sets start to size + 1, which ends the loop.
			while (start <= path.size()) {
				auto end = path.find_first_of("/\\", start);

				if (end == std::string::npos)
					end = path.size();
				if (path.compare(start, end - start, "..") == 0)
					throw std::invalid_argument(key + " path \"" + path + "\" leaves its folder");
				start = end + 1;
			}
		}

		/// A sound member is a path when it starts with 'a' (as the frame reader decides), else an id.
		void checkSound(const std::string &key, const std::string &sound)
		{
			if (sound.empty())
				return;
			if (sound[0] == 'a') {
				checkRelativePath(key, sound);
				return;
			}

			unsigned id;

			try {
				id = static_cast<unsigned>(std::stoul(sound));
			} catch (std::exception &) {
				// Not a number: the frame reader rejects it with its own reason.
				return;
			}
			// Id 0 is accepted without a lookup.
			if (id != 0 && !game->soundMgr.isLoaded(id))
				throw std::invalid_argument(key + " id " + std::to_string(id) + " names no loaded sound");
		}
	}

	const Utils::FileFilters &frameDataFilters()
	{
		// Static, so the returned reference stays valid after the call.
		static const Utils::FileFilters filters{{".*\\.json", "Frame data file"}};

		return filters;
	}

	std::string serialiseFrameData(const EditableObject &object)
	{
		auto document = nlohmann::json::array();

		// The map holds its ids in ascending order, and a repeated id of the input is one entry.
		for (auto &[id, blocks] : object._moves) {
			auto framedata = nlohmann::json::array();

			for (auto &block : blocks) {
				auto frames = nlohmann::json::array();

				for (auto &frame : block)
					frames.push_back(frame.toJson());
				framedata.push_back(std::move(frames));
			}
			// Each inner list is a string followed by a value, so the JSON library builds an
			// object with two members here, not an array.
			document.push_back({{"action", id}, {"framedata", std::move(framedata)}});
		}
		// The strict handler throws on invalid UTF-8 instead of altering the text;
		// writeFrameDataFile shows that as a failed save.
		return document.dump(2, ' ', false, nlohmann::json::error_handler_t::strict);
	}

	bool writeFrameDataFile(const EditableObject &object, const std::string &path)
	{
		std::string text;

		try {
			text = serialiseFrameData(object);
		} catch (std::exception &e) {
			showSaveFailure(path, e.what());
			return false;
		}
		if (auto error = replaceFile(path, text)) {
			showSaveFailure(path, *error);
			return false;
		}
		return true;
	}

	void newFileCallback(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::MenuBar> &bar, tgui::Gui &gui)
	{
		object = std::make_unique<EditableObject>();
		loadedPath.clear();
		// Indexing creates action 0, then one block and one frame are added, before the refresh is
		// handed the object.
		object->_moves[0].emplace_back().emplace_back();
		refreshRightPanel(gui, object, true);
		enableFileMenus(bar);
	}

	void openFileCallback(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::MenuBar> &bar, tgui::Gui &gui)
	{
		auto path = Utils::openFileDialog("Open framedata", "assets", frameDataFilters(), false, true).string();

		// No path chosen: the open object, loadedPath and the menus stay as they are.
		if (path.empty())
			return;

		std::unique_ptr<EditableObject> opened;

		try {
			opened = std::make_unique<EditableObject>(path);
		} catch (std::exception &e) {
			// The open file and its unsaved edits stay.
			Utils::dispMsg("Error", e.what(), Utils::MB_ICONERROR, nullptr);
			return;
		}
		// Object and path change together, and only after loading succeeded, so a later save
		// cannot write the old object over the newly chosen file.
		object = std::move(opened);
		loadedPath = path;
		refreshRightPanel(gui, object, true);
		enableFileMenus(bar);
	}

	void saveCallback(std::unique_ptr<EditableObject> &object)
	{
		if (!object)
			return;
		if (loadedPath.empty())
			loadedPath = Utils::saveFileDialog("Save framedata", "assets", frameDataFilters()).string();
		// If the dialog gave no path, loadedPath is still empty and the next save asks again.
		if (loadedPath.empty())
			return;
		writeFrameDataFile(*object, loadedPath);
	}

	void saveAsCallback(std::unique_ptr<EditableObject> &object)
	{
		if (!object)
			return;

		auto path = Utils::saveFileDialog("Save framedata", loadedPath.empty() ? "assets" : loadedPath, frameDataFilters()).string();

		if (path.empty())
			return;
		// The path is kept even when the write fails, so the next plain save tries it again.
		// writeFrameDataFile has already shown the failure, so its result is not used.
		loadedPath = path;
		writeFrameDataFile(*object, loadedPath);
	}

	void copyFrameCallback(std::unique_ptr<EditableObject> &object)
	{
		try {
			Os::setClipboard(object->currentFrame().toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::strict));
		} catch (nlohmann::json::exception &e) {
			// A text that is not UTF-8 cannot travel as text: the clipboard keeps what it had.
			game->logger.info(std::string("Frame cannot be copied: ") + e.what());
		}
	}

	void checkPastedFrame(const nlohmann::json &frame)
	{
		// JSON of another kind passes here and goes on to the FrameData constructor, as do members
		// that are not strings.
		if (!frame.is_object())
			return;

		auto sprite = frame.find("sprite");

		if (sprite != frame.end() && sprite->is_string())
			checkRelativePath("sprite", sprite->get_ref<const std::string &>());
		for (auto key : {"sound", "hit_sound"}) {
			auto sound = frame.find(key);

			if (sound != frame.end() && sound->is_string())
				checkSound(key, sound->get_ref<const std::string &>());
		}
	}

	void pasteFrameCallback(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Panel> &panel, const std::shared_ptr<tgui::Panel> &boxes)
	{
		try {
			auto json = nlohmann::json::parse(Os::getClipboard());

			// Runs before the frame is built, so a refused path or sound id never reaches the
			// FrameData constructor.
			checkPastedFrame(json);

			FrameData pasted(json, object->_folder, FrameData::Palette{});

			// The frame was built apart and is assigned last, so a failure in parsing, checking or
			// building leaves the current frame untouched.
			object->currentFrame() = pasted;
		} catch (std::exception &e) {
			game->logger.info(std::string("Clipboard contains invalid data: ") + e.what());
			return;
		}
		refreshFrameDataPanel(panel, boxes, object);
	}
}
