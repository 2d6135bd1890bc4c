#include "FrameDataEditor/EditorState.hpp"
#include "FrameDataEditor/FieldText.hpp"
#include "FrameDataEditor/FlagEditors.hpp"

namespace Emberlattice::FlagEditors
{
	namespace
	{
		/// One flag word of a frame, read and written as 64 bits whatever its width.
		struct Word {
			unsigned bits;
			uint64_t (*get)(const FrameData &frame);
			void (*set)(FrameData &frame, uint64_t value);
		};

		constexpr Word offense{
			64,
			[](const FrameData &frame) -> uint64_t { return frame.oFlag.flags; },
			[](FrameData &frame, uint64_t value) { frame.oFlag.flags = value; }
		};
		constexpr Word defense{
			32,
			[](const FrameData &frame) -> uint64_t { return frame.dFlag.flags; },
			[](FrameData &frame, uint64_t value) { frame.dFlag.flags = static_cast<uint32_t>(value); }
		};

		/// Sets the guard for a scope and puts back what it held, also when a handler throws.
		class GuardScope {
		private:
			bool _previous;

		public:
			GuardScope() : _previous(*c) { *c = true; }
			~GuardScope() { *c = this->_previous; }
			GuardScope(const GuardScope &) = delete;
			GuardScope &operator=(const GuardScope &) = delete;
		};

		void bitChanged(const Word &word, unsigned bit, const std::shared_ptr<tgui::EditBox> &text, Object &object, bool checked)
		{
			if (*c)
				return;

			auto &frame = object->currentFrame();
			GuardScope guard;
			uint64_t mask = uint64_t{1} << bit;
			uint64_t value = word.get(frame);

			word.set(frame, checked ? value | mask : value & ~mask);
			// Runs the word's text handler, which under the guard only re-ticks the boxes.
			text->setText(std::to_string(word.get(frame)));
		}

		void textChanged(const Word &word, const CheckBoxes &boxes, Object &object, const std::string &text)
		{
			if (text.empty())
				return;

			auto &frame = object->currentFrame();
			bool typed = !*c;
			GuardScope guard;

			// Under the guard the text came from the program: only the boxes follow the frame.
			if (typed)
				if (auto value = FieldText::readUnsigned(text, word.bits))
					word.set(frame, *value);

			uint64_t value = word.get(frame);

			for (size_t i = 0; i < boxes.size(); i++)
				boxes[i]->setChecked((value >> i) & 1);
		}
	}

	void offenseBitChanged(unsigned bit, const std::shared_ptr<tgui::EditBox> &text, Object &object, bool checked)
	{
		bitChanged(offense, bit, text, object, checked);
	}

	void defenseBitChanged(unsigned bit, const std::shared_ptr<tgui::EditBox> &text, Object &object, bool checked)
	{
		bitChanged(defense, bit, text, object, checked);
	}

	void offenseTextChanged(const CheckBoxes &boxes, Object &object, const std::string &text)
	{
		textChanged(offense, boxes, object, text);
	}

	void defenseTextChanged(const CheckBoxes &boxes, Object &object, const std::string &text)
	{
		textChanged(defense, boxes, object, text);
	}
}
