#ifndef EMBERLATTICE_TGUI_CHILDWINDOW_HPP
#define EMBERLATTICE_TGUI_CHILDWINDOW_HPP

#include "Gui/Container.hpp"
#include "Gui/Renderers/ChildWindowRenderer.hpp"

namespace tgui
{
	/// A window inside the Gui: a title bar (dragging it moves the window) with an optional close button
	/// above a client area that holds the children. The size is that of the client area; the title bar
	/// and the borders come on top of it.
	class ChildWindow : public Container {
	public:
		/// Buttons of the title bar
		enum TitleButton : unsigned { None = 0, Close = 1 };

	private:
		sf::String _title;
		unsigned _titleButtons;
		bool _closeDown = false;
		bool _dragging = false;
		sf::Vector2f _dragOffset;

		float _titleBarHeight() const;
		/// The close button, relative to the window's position
		sf::FloatRect _closeButtonRect() const;

	protected:
		sf::FloatRect _clientRect() const override;
		bool _wantsDrag() const override;
		/// Tab stays among the window's widgets
		bool _keepsTabFocus() const override { return true; }
		void _loadProperty(const std::string &key, const std::string &value, LoadContext &context) override;

	public:
		using Ptr = std::shared_ptr<ChildWindow>;

		/// Sent by close(), before the window leaves its parent
		SignalNone onClose{"Closed"};
		/// Escape pressed while the window has the focus
		SignalNone onEscapeKeyPress{"EscapeKeyPressed"};
		/// A press anywhere on the window, relative to its top-left corner
		SignalVector2f onMousePress{"MousePressed"};

		explicit ChildWindow(const sf::String &title = "", unsigned titleButtons = TitleButton::Close);
		static Ptr create(const sf::String &title = "", unsigned titleButtons = TitleButton::Close);

		void setTitle(const sf::String &title) { this->_title = title; }
		const sf::String &getTitle() const { return this->_title; }
		void setTitleButtons(unsigned buttons) { this->_titleButtons = buttons; }
		unsigned getTitleButtons() const { return this->_titleButtons; }
		/// What the close button does: sends "Closed", then removes the window from its parent
		/// (when a handler has not already done so)
		void close();
		ChildWindowRenderer *getRenderer() { return static_cast<ChildWindowRenderer *>(Widget::getRenderer()); }
		ChildWindowRenderer *getSharedRenderer() { return static_cast<ChildWindowRenderer *>(Widget::getSharedRenderer()); }

		sf::Vector2f getFullSize() const override;
		sf::Vector2f getChildWidgetsOffset() const override;
		void leftMousePressed(sf::Vector2f pos) override;
		void leftMouseReleased(sf::Vector2f pos) override;
		void mouseMoved(sf::Vector2f pos) override;
		void keyPressed(const sf::Event::KeyEvent &event) override;
		void leftMouseButtonNoLongerDown() override;
		void draw(sf::RenderTarget &target, sf::RenderStates states) const override;
	};
}

#endif //EMBERLATTICE_TGUI_CHILDWINDOW_HPP
