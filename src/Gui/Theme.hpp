#ifndef EMBERLATTICE_TGUI_THEME_HPP
#define EMBERLATTICE_TGUI_THEME_HPP

#include <map>
#include <memory>
#include <string>
#include "Gui/RendererData.hpp"

namespace tgui
{
	/// Renderers by id (usually a widget type such as "Button" or "ChildWindow"), read from a theme file.
	/// Ids are case-insensitive. The format is described in src/Gui/FORMATS.md.
	class Theme {
	private:
		std::string _path;
		std::map<std::string, std::shared_ptr<RendererData>> _renderers;

	public:
		/// An empty theme, or the theme of the file; throws tgui::Exception when it cannot be loaded
		explicit Theme(const std::string &path = "");

		/// Replaces the renderers with those of the file; throws tgui::Exception when it cannot be loaded
		/// (then the theme is left as it was)
		void load(const std::string &path);
		const std::string &getPrimary() const { return this->_path; }

		/// The renderer of that id; throws tgui::Exception when there is none
		std::shared_ptr<RendererData> getRenderer(const std::string &id) const;
		/// The renderer of that id, or null
		std::shared_ptr<RendererData> getRendererNoThrow(const std::string &id) const;
		void addRenderer(const std::string &id, std::shared_ptr<RendererData> renderer);
		bool removeRenderer(const std::string &id);
	};
}

#endif //EMBERLATTICE_TGUI_THEME_HPP
