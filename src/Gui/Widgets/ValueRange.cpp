/*
 * Keeps a value between two bounds and tells a signal when it moves. The setters put their bounds
 * or rounding in order first and then hand the value to _store, which alone changes it after
 * construction and emits. Owner and signal are held by reference, so both must outlive the range.
 */
#include <cmath>
#include "Gui/Loading/Deserializer.hpp"
#include "Gui/Widgets/ValueRange.hpp"

namespace tgui
{
	ValueRange::ValueRange(const Widget &owner, SignalFloat &signal, float minimum, float maximum) :
		_owner(owner),
		_signal(signal),
		_minimum(minimum),
		_maximum(maximum < minimum ? minimum : maximum),
		_value(minimum)
	{
	}

	// Both bounds are settled before _store runs, so a signal handler sees a valid range.
	void ValueRange::setMinimum(float minimum)
	{
		if (std::isnan(minimum))
			return;
		this->_minimum = minimum;
		if (this->_maximum < minimum)
			this->_maximum = minimum;
		if (this->_value < minimum)
			this->_store(minimum);
	}

	void ValueRange::setMaximum(float maximum)
	{
		if (std::isnan(maximum))
			return;
		this->_maximum = maximum;
		if (this->_minimum > maximum)
			this->_minimum = maximum;
		if (this->_value > maximum)
			this->_store(maximum);
	}

	void ValueRange::setValue(float value)
	{
		// Not a number: it would leave the range and signal on every set
		if (std::isnan(value))
			return;
		// Rounding comes before clamping because it can pass a bound: with 0 to 10 and step 4, 10
		// is 2.5 steps, rounds to 3, gives 12 and is clamped to 10.
		if (this->_step > 0)
			value = this->_minimum + std::round((value - this->_minimum) / this->_step) * this->_step;
		if (value < this->_minimum)
			value = this->_minimum;
		else if (value > this->_maximum)
			value = this->_maximum;
		this->_store(value);
	}

	void ValueRange::_store(float value)
	{
		if (value == this->_value)
			return;
		this->_value = value;
		this->_signal.emit(&this->_owner, value);
	}

	// Each key takes effect at once: a value of 50 read while the maximum is still 10 becomes 10,
	// and a later maximum of 100 does not bring it back.
	bool ValueRange::loadProperty(const std::string &key, const std::string &value)
	{
		if (key == "minimum")
			this->setMinimum(Deserializer::toFloat(value));
		else if (key == "maximum")
			this->setMaximum(Deserializer::toFloat(value));
		else if (key == "step")
			this->setStep(Deserializer::toFloat(value));
		else if (key == "value")
			this->setValue(Deserializer::toFloat(value));
		else
			return false;
		return true;
	}
}
