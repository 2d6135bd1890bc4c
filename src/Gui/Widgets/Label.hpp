#ifndef EMBERLATTICE_TGUI_LABEL_HPP
#define EMBERLATTICE_TGUI_LABEL_HPP

#include "Gui/Renderers/LabelRenderer.hpp"
#include "Gui/Widgets/ClickableWidget.hpp"

namespace tgui
{
	/// A text of one or more lines ('\n' separates them).
	class Label : public ClickableWidget {
	private:
		sf::String _text;

	protected:
		void _loadProperty(const std::string &key, const std::string &value, LoadContext &context) override;

	public:
		using Ptr = std::shared_ptr<Label>;

		explicit Label(const sf::String &text = "");
		static Ptr create(const sf::String &text = "");

		void setText(const sf::String &text) { this->_text = text; }
		const sf::String &getText() const { return this->_text; }
		LabelRenderer *getRenderer() { return static_cast<LabelRenderer *>(Widget::getRenderer()); }
		LabelRenderer *getSharedRenderer() { return static_cast<LabelRenderer *>(Widget::getSharedRenderer()); }

		/// Without a size of its own, the label fits its text
		sf::Vector2f getSize() const override;
		void draw(sf::RenderTarget &target, sf::RenderStates states) const override;
	};
}

#endif //EMBERLATTICE_TGUI_LABEL_HPP
