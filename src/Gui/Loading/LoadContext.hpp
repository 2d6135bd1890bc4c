#ifndef EMBERLATTICE_TGUI_LOADCONTEXT_HPP
#define EMBERLATTICE_TGUI_LOADCONTEXT_HPP

#include <map>
#include <memory>
#include <string>
#include "Gui/Exception.hpp"
#include "Gui/RendererData.hpp"

namespace tgui
{
	/// What the widgets of one form file share while it is loaded.
	struct LoadContext {
		/// The form's path, for error messages
		std::string source;
		/// The "Renderer.Id" sections at the top of the form, by lower-case id
		std::map<std::string, std::shared_ptr<RendererData>> renderers;

		/// An exception "source:line: what"
		Exception error(unsigned line, const std::string &what) const
		{
			return Exception(this->source + ":" + std::to_string(line) + ": " + what);
		}
	};
}

#endif //EMBERLATTICE_TGUI_LOADCONTEXT_HPP
