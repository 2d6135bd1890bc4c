/*
 * Reads a theme file into renderers by id and hands them out as shared pointers, not copies.
 * Loading parses the file into a node tree and converts its top-level sections in file order. Ids
 * are lower-cased both when stored and when looked up, so the two meet on one form.
 */
#include <filesystem>
#include "Gui/Exception.hpp"
#include "Gui/Loading/DataNode.hpp"
#include "Gui/Loading/TextUtils.hpp"
#include "Gui/Theme.hpp"

namespace tgui
{
	Theme::Theme(const std::string &path)
	{
		if (!path.empty())
			this->load(path);
	}

	void Theme::load(const std::string &path)
	{
		DataNode root = DataNode::parseFile(path);
		std::string baseDir = std::filesystem::path(path).parent_path().string();
		// Filled locally and moved into the theme at the end, so an error on the way leaves the
		// old renderers and path in place.
		std::map<std::string, std::shared_ptr<RendererData>> renderers;

		if (!root.properties.empty())
			throw Exception(path + ":" + std::to_string(root.properties[0].line) + ": property outside of a section");
		// A section may refer to the sections above it with "&Id"
		for (auto &section : root.children) {
			// A section of type "Button" without a name gets the id "button"; named "Big" it gets
			// "big", and the type no longer counts.
			std::string id = TextUtils::toLower(section.name.empty() ? section.type : section.name);

			if (renderers.contains(id))
				throw Exception(path + ":" + std::to_string(section.line) + ": section '" + id + "' defined twice");
			// The right side is evaluated first, so a section's own id is not in the map yet and a
			// reference to itself is unknown.
			renderers[id] = RendererData::fromNode(section, path, baseDir, renderers);
		}
		this->_renderers = std::move(renderers);
		this->_path = path;
	}

	std::shared_ptr<RendererData> Theme::getRenderer(const std::string &id) const
	{
		auto renderer = this->getRendererNoThrow(id);

		if (!renderer)
			throw Exception("No renderer '" + id + "' in theme '" + this->_path + "'");
		return renderer;
	}

	std::shared_ptr<RendererData> Theme::getRendererNoThrow(const std::string &id) const
	{
		auto it = this->_renderers.find(TextUtils::toLower(id));

		return it == this->_renderers.end() ? nullptr : it->second;
	}

	void Theme::addRenderer(const std::string &id, std::shared_ptr<RendererData> renderer)
	{
		// Replaces a renderer already stored under that id, where load would throw for a
		// duplicate.
		this->_renderers[TextUtils::toLower(id)] = std::move(renderer);
	}

	bool Theme::removeRenderer(const std::string &id)
	{
		return this->_renderers.erase(TextUtils::toLower(id)) != 0;
	}
}
