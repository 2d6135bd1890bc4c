#ifndef EMBERLATTICE_TGUI_VALUERANGE_HPP
#define EMBERLATTICE_TGUI_VALUERANGE_HPP

#include <string>
#include "Gui/Signal.hpp"

namespace tgui
{
	class Widget;

	/// The minimum, maximum, step and value of a slider or spin button. The value always lies within the
	/// bounds and on a step from the minimum; "ValueChanged" is sent each time it really changes.
	/// A bound or value that is not a number is ignored.
	class ValueRange {
	private:
		const Widget &_owner;
		SignalFloat &_signal;
		float _minimum;
		float _maximum;
		float _step = 1;
		float _value;

		void _store(float value);

	public:
		ValueRange(const Widget &owner, SignalFloat &signal, float minimum, float maximum);

		/// Raises the maximum to it when needed; clamps the value (sending the signal when it moves)
		void setMinimum(float minimum);
		/// Lowers the minimum to it when needed; clamps the value (sending the signal when it moves)
		void setMaximum(float maximum);
		/// 0 means any value
		void setStep(float step) { this->_step = step; }
		/// Rounds to the nearest step, clamps, and sends the signal when the value changed
		void setValue(float value);
		/// Applies "minimum", "maximum", "step" or "value" of a form; false for other keys
		bool loadProperty(const std::string &key, const std::string &value);
		float getMinimum() const { return this->_minimum; }
		float getMaximum() const { return this->_maximum; }
		float getStep() const { return this->_step; }
		float getValue() const { return this->_value; }
	};
}

#endif //EMBERLATTICE_TGUI_VALUERANGE_HPP
