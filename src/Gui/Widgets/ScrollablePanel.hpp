#ifndef EMBERLATTICE_TGUI_SCROLLABLEPANEL_HPP
#define EMBERLATTICE_TGUI_SCROLLABLEPANEL_HPP

#include "Gui/Renderers/ScrollablePanelRenderer.hpp"
#include "Gui/Widgets/Panel.hpp"

namespace tgui
{
	/// A panel whose content may be higher than itself: a vertical scrollbar then appears at its right,
	/// moved by dragging it, by the mouse wheel or from code. Unless set, the content size grows with
	/// the children (their right and bottom edges).
	class ScrollablePanel : public Panel {
	private:
		sf::Vector2f _contentSize;
		bool _contentSizeSet = false;
		mutable float _scroll = 0;
		bool _draggingThumb = false;

		float _visibleHeight() const;
		float _maxScroll() const;
		bool _scrollbarShown() const;
		/// The scrollbar's track, relative to the panel's position
		sf::FloatRect _scrollbarRect() const;
		void _scrollTo(float value);
		void _thumbTo(float y);

	protected:
		sf::FloatRect _clientRect() const override;
		bool _wantsDrag() const override;

	public:
		using Ptr = std::shared_ptr<ScrollablePanel>;

		explicit ScrollablePanel(const Layout2d &size = {"100%", "100%"}, sf::Vector2f contentSize = {0, 0});
		static Ptr create(const Layout2d &size = {"100%", "100%"}, sf::Vector2f contentSize = {0, 0});

		/// A fixed content size; (0, 0) lets it follow the children again
		void setContentSize(sf::Vector2f size);
		sf::Vector2f getContentSize() const;
		/// Pixels scrolled from the top, kept between 0 and the content height less the visible height
		void setVerticalScrollbarValue(unsigned value);
		unsigned getVerticalScrollbarValue() const;
		ScrollablePanelRenderer *getRenderer() { return static_cast<ScrollablePanelRenderer *>(Widget::getRenderer()); }
		ScrollablePanelRenderer *getSharedRenderer() { return static_cast<ScrollablePanelRenderer *>(Widget::getSharedRenderer()); }

		sf::Vector2f getChildWidgetsOffset() const override;
		void leftMousePressed(sf::Vector2f pos) override;
		void mouseMoved(sf::Vector2f pos) override;
		bool mouseWheelScrolled(float delta, sf::Vector2f pos) override;
		void leftMouseButtonNoLongerDown() override;
		void draw(sf::RenderTarget &target, sf::RenderStates states) const override;
	};
}

#endif //EMBERLATTICE_TGUI_SCROLLABLEPANEL_HPP
