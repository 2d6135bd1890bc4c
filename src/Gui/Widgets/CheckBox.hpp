#ifndef EMBERLATTICE_TGUI_CHECKBOX_HPP
#define EMBERLATTICE_TGUI_CHECKBOX_HPP

#include "Gui/Renderers/CheckBoxRenderer.hpp"
#include "Gui/Widgets/ClickableWidget.hpp"

namespace tgui
{
	/// A box that a click (or Space while focused) ticks and unticks, with a caption at its right.
	/// The size is the box's; the caption extends the clickable area.
	class CheckBox : public ClickableWidget {
	private:
		sf::String _text;
		bool _checked = false;

	protected:
		void _loadProperty(const std::string &key, const std::string &value, LoadContext &context) override;

	public:
		using Ptr = std::shared_ptr<CheckBox>;

		/// Sent on a real change: "Checked" (true) or "Unchecked" (false) first, then "Changed" with the new state
		SignalBool onCheck{"Checked"};
		SignalBool onUncheck{"Unchecked"};
		SignalBool onChange{"Changed"};

		explicit CheckBox(const sf::String &text = "");
		static Ptr create(const sf::String &text = "");

		void setChecked(bool checked);
		bool isChecked() const { return this->_checked; }
		void setText(const sf::String &text) { this->_text = text; }
		const sf::String &getText() const { return this->_text; }
		CheckBoxRenderer *getRenderer() { return static_cast<CheckBoxRenderer *>(Widget::getRenderer()); }
		CheckBoxRenderer *getSharedRenderer() { return static_cast<CheckBoxRenderer *>(Widget::getSharedRenderer()); }

		sf::Vector2f getFullSize() const override;
		bool canGainFocus() const override { return true; }
		void leftMouseReleased(sf::Vector2f pos) override;
		void keyPressed(const sf::Event::KeyEvent &event) override;
		void draw(sf::RenderTarget &target, sf::RenderStates states) const override;
	};
}

#endif //EMBERLATTICE_TGUI_CHECKBOX_HPP
