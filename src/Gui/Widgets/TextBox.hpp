#ifndef EMBERLATTICE_TGUI_TEXTBOX_HPP
#define EMBERLATTICE_TGUI_TEXTBOX_HPP

#include "Gui/Renderers/TextBoxRenderer.hpp"
#include "Gui/Widgets/ClickableWidget.hpp"

namespace tgui
{
	/// A text area of several lines. Unless read-only, typing while focused adds to the end of the text
	/// (Return starts a line, Backspace removes the last character).
	class TextBox : public ClickableWidget {
	private:
		sf::String _text;
		bool _readOnly = false;

		void _changeText(const sf::String &text);

	protected:
		void _loadProperty(const std::string &key, const std::string &value, LoadContext &context) override;

	public:
		using Ptr = std::shared_ptr<TextBox>;

		/// The new text, on every change
		SignalString onTextChange{"TextChanged"};

		TextBox();
		static Ptr create();

		void setText(const sf::String &text) { this->_changeText(text); }
		void addText(const sf::String &text) { this->_changeText(this->_text + text); }
		const sf::String &getText() const { return this->_text; }
		void setReadOnly(bool readOnly = true) { this->_readOnly = readOnly; }
		bool isReadOnly() const { return this->_readOnly; }
		TextBoxRenderer *getRenderer() { return static_cast<TextBoxRenderer *>(Widget::getRenderer()); }
		TextBoxRenderer *getSharedRenderer() { return static_cast<TextBoxRenderer *>(Widget::getSharedRenderer()); }

		bool canGainFocus() const override { return !this->_readOnly; }
		void keyPressed(const sf::Event::KeyEvent &event) override;
		void textEntered(std::uint32_t unicode) override;
		void draw(sf::RenderTarget &target, sf::RenderStates states) const override;
	};
}

#endif //EMBERLATTICE_TGUI_TEXTBOX_HPP
