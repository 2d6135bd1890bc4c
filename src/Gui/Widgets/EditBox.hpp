#ifndef EMBERLATTICE_TGUI_EDITBOX_HPP
#define EMBERLATTICE_TGUI_EDITBOX_HPP

#include "Gui/Renderers/EditBoxRenderer.hpp"
#include "Gui/Widgets/ClickableWidget.hpp"

namespace tgui
{
	/// A one-line text field. While focused it takes typed characters, Backspace, Delete, Left, Right,
	/// Home, End (with Shift to select), Ctrl+A, and copy (Ctrl+C), cut (Ctrl+X) and paste (Ctrl+V)
	/// through the system clipboard. Control characters are never inserted.
	class EditBox : public ClickableWidget {
	private:
		sf::String _text;
		sf::String _defaultText;
		size_t _caret = 0;
		size_t _anchor = 0;
		mutable float _scroll = 0;

		bool _hasSelection() const { return this->_caret != this->_anchor; }
		void _replaceSelection(const sf::String &inserted);
		void _changeText(const sf::String &text);
		size_t _indexAt(float x) const;
		float _textLeft() const;

	protected:
		void _loadProperty(const std::string &key, const std::string &value, LoadContext &context) override;
		bool _wantsDrag() const override { return this->_mouseDown; }

	public:
		using Ptr = std::shared_ptr<EditBox>;

		/// The new text, on every change (typing, paste, setText)
		SignalString onTextChange{"TextChanged"};
		/// Return pressed while focused, with the text
		SignalString onReturnKeyPress{"ReturnKeyPressed"};

		EditBox();
		static Ptr create();

		/// Replaces the text (caret at its end); sends "TextChanged" when it differs
		void setText(const sf::String &text);
		const sf::String &getText() const { return this->_text; }
		/// The grey text shown while the box is empty
		void setDefaultText(const sf::String &text) { this->_defaultText = text; }
		const sf::String &getDefaultText() const { return this->_defaultText; }
		void selectText();
		sf::String getSelectedText() const;
		size_t getCaretPosition() const { return this->_caret; }
		void setCaretPosition(size_t position);
		EditBoxRenderer *getRenderer() { return static_cast<EditBoxRenderer *>(Widget::getRenderer()); }
		EditBoxRenderer *getSharedRenderer() { return static_cast<EditBoxRenderer *>(Widget::getSharedRenderer()); }

		sf::Vector2f getSize() const override;
		bool canGainFocus() const override { return true; }
		void leftMousePressed(sf::Vector2f pos) override;
		void mouseMoved(sf::Vector2f pos) override;
		void keyPressed(const sf::Event::KeyEvent &event) override;
		void textEntered(std::uint32_t unicode) override;
		void draw(sf::RenderTarget &target, sf::RenderStates states) const override;
	};
}

#endif //EMBERLATTICE_TGUI_EDITBOX_HPP
