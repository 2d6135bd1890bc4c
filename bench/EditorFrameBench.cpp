#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <benchmark/benchmark.h>
#include <SFML/Window/Event.hpp>
#include "FrameBench.hpp"
#include "Gui/TGUI.hpp"
#include "LibCore/Dialogs/FallbackFonts.hpp"
#include "LibCore/Dialogs/FileChooser.hpp"
#include "LibCore/Resources/Game.hpp"
#include "FrameDataEditor/EditorShell.hpp"
#include "FrameDataEditor/EditorState.hpp"
#include "FrameDataEditor/FrameDataFile.hpp"
#include "Gui/GuiTestUtils.hpp"
#include "FrameDataEditor/FormLookup.hpp"
#include "FrameDataEditor/MenuHooks.hpp"
#include "FrameDataEditor/ShellState.hpp"

// Frames of the frame data editor as its loop makes them, without its frame limit: the largest frame
// data file of the demo characters open, its preview playing and one of its boxes dragged by the
// mouse, then the form drawn over it and the display. The floor of the same window is timed between
// the frames (see FrameBench.hpp). Run from the repository root under xvfb-run.
namespace
{
	using namespace Emberlattice;

	constexpr int FRAMES = 360;

	/// The biggest "framedata.json" under "assets/characters".
	std::string largestFrameData()
	{
		std::string largest;
		std::uintmax_t size = 0;

		for (auto &entry : std::filesystem::recursive_directory_iterator("assets/characters"))
			if (entry.path().filename() == "framedata.json" && entry.file_size() > size) {
				size = entry.file_size();
				largest = entry.path().string();
			}
		if (largest.empty())
			throw std::runtime_error("no frame data under assets/characters: run from the repository root");
		return largest;
	}

	void BM_EditorFrame(benchmark::State &state)
	{
		static Game *context = [] {
			auto *created = new Game("/dev/null");

			tgui::setGlobalFontFallbacks(Dialogs::fallbackFontPaths());
			created->screen = std::make_unique<Screen>("editor bench");
			created->screen->setVerticalSyncEnabled(false);
			return created;
		}();
		auto &screen = *context->screen;
		std::unique_ptr<EditableObject> object;
		tgui::Gui gui(screen);
		sf::Texture texture;
		sf::Sprite background;
		auto path = largestFrameData();

		if (!texture.loadFromFile("assets/stages/editor.png")) {
			state.SkipWithError("assets/stages/editor.png is missing");
			return;
		}
		background.setTexture(texture, true);
		background.setPosition(-50, -600);
		gui.loadWidgetsFromFile("assets/gui/editor.gui");
		placeGuiHooks(gui, object);
		gui.setView(sf::View(sf::FloatRect(0, 0, static_cast<float>(screen.getSize().x), static_cast<float>(screen.getSize().y))));
		screen.setView(editorWorldView(screen.getSize().x, screen.getSize().y));
		// The file as the Open menu item opens it, with the dialog answered.
		Dialogs::FileChooser::setHandler([&](const Dialogs::FileChooser::Request &) { return std::filesystem::absolute(path); });
		openFileCallback(object, gui.get<tgui::MenuBar>("main_bar"), gui);
		Dialogs::FileChooser::setHandler({});

		auto panel = formWidget<tgui::Panel>(*gui.getContainer(), "Panel1");
		auto progress = formWidget<tgui::Slider>(*panel, "Progress");

		// Played at full speed, as the speed box sets it.
		formWidget<tgui::SpinButton>(*panel, "Speed")->setValue(1);
		auto boxes = gui.get<tgui::Panel>("Boxes");

		auto button = boxes ? boxes->get("HurtBox0") : nullptr;

		if (!object || !button) {
			state.SkipWithError("the file's first frame shows no hurt box to drag");
			return;
		}

		// The first hurt box's button takes the press that starts the drag, as in the editor's dispatch.
		auto grab = button->getAbsolutePosition() + button->getSize() / 2.f;
		int x = static_cast<int>(grab.x);
		int y = static_cast<int>(grab.y);
		bool held = false;
		auto dispatch = [&](const sf::Event &event) {
			gui.handleEvent(event);
			handleMouseEvent(event, held, true, gui, object);
		};

		dispatch(GuiEvents::mouse(sf::Event::MouseButtonPressed, x, y));

		unsigned animationSteps = 0;
		unsigned dragMoves = 0;
		int step = 0;
		// Where the dragged box of the frame shown lies; none when that frame has no such box.
		auto boxPosition = [&]() -> std::optional<Vector2i> {
			if (auto *box = selectedBox.in(object->currentFrame()))
				return box->pos;
			return std::nullopt;
		};
		auto figures = FrameBench::run(state, screen, [&] {
			unsigned animation = object->_animation;

			drawWorld(background, object.get(), *progress);

			auto before = boxPosition();

			// Past the drag threshold at once, then back and forth over 20 pixels, one a frame.
			int offset = 20 + (step / 20 % 2 == 0 ? step % 20 : 20 - step % 20);

			step++;
			dispatch(GuiEvents::mouse(sf::Event::MouseMoved, x + offset, y));
			gui.draw();
			animationSteps += object->_animation != animation;
			dragMoves += before && boxPosition() != before;
		});

		dispatch(GuiEvents::mouse(sf::Event::MouseButtonReleased, x, y));
		if (animationSteps == 0)
			state.SkipWithError("the preview did not play");
		else if (dragMoves == 0)
			state.SkipWithError("no box was dragged");
		state.counters["animation_steps"] = animationSteps;
		state.counters["drag_moves"] = dragMoves;
		state.counters["frames"] = static_cast<double>(figures.frames);
		object.reset();
		loadedPath.clear();
	}
}

BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMillisecond)->Iterations(FRAMES)->UseManualTime();
