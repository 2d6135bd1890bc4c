#ifndef EMBERLATTICE_TGUI_LOADCONTEXT_HPP
#define EMBERLATTICE_TGUI_LOADCONTEXT_HPP

#include <map>
#include <memory>
#include <string>
#include "Gui/Exception.hpp"
#include "Gui/Loading/DataNode.hpp"
#include "Gui/Loading/TextUtils.hpp"
#include "Gui/RendererData.hpp"

namespace tgui
{
	/// What the widgets of one form file share while it is loaded.
	struct LoadContext {
		/// The form's path, for error messages
		std::string source;
		/// The "Renderer.Id" sections at the top of the form, by lower-case id
		std::map<std::string, std::shared_ptr<RendererData>> renderers;

		/// Reads a "Renderer.Id" section and keeps it under its id; throws tgui::Exception with file and line
		std::shared_ptr<RendererData> addRenderer(const DataNode &node)
		{
			std::string id = TextUtils::toLower(node.name);

			if (this->renderers.contains(id))
				throw this->error(node.line, "renderer '" + node.name + "' defined twice");
			return this->renderers[id] = RendererData::fromNode(node, this->source, "", this->renderers);
		}

		/// An exception "source:line: what"
		Exception error(unsigned line, const std::string &what) const
		{
			return Exception(this->source + ":" + std::to_string(line) + ": " + what);
		}
	};
}

#endif //EMBERLATTICE_TGUI_LOADCONTEXT_HPP
