#ifndef EMBERLATTICE_TGUI_RANGEDWIDGET_HPP
#define EMBERLATTICE_TGUI_RANGEDWIDGET_HPP

#include <memory>
#include <string>
#include "Gui/Widgets/ValueRange.hpp"

namespace tgui
{
	/// A widget of type Base with a minimum, a maximum, a step and a value (see ValueRange).
	template<typename Base>
	class RangedWidget : public Base {
	public:
		/// The new value, on every real change
		SignalFloat onValueChange{"ValueChanged"};

	protected:
		ValueRange _range;

		RangedWidget(std::string type, std::unique_ptr<WidgetRenderer> renderer, float minimum, float maximum) :
			Base(std::move(type), std::move(renderer)),
			_range(*this, this->onValueChange, minimum, maximum)
		{
			this->_registerSignal(this->onValueChange);
		}

		void _loadProperty(const std::string &key, const std::string &value, LoadContext &context) override
		{
			if (!this->_range.loadProperty(key, value))
				Base::_loadProperty(key, value, context);
		}

	public:
		/// Raises the maximum to it when needed; clamps the value (a signal when it moves)
		void setMinimum(float minimum) { this->_range.setMinimum(minimum); }
		float getMinimum() const { return this->_range.getMinimum(); }
		/// Lowers the minimum to it when needed; clamps the value (a signal when it moves)
		void setMaximum(float maximum) { this->_range.setMaximum(maximum); }
		float getMaximum() const { return this->_range.getMaximum(); }
		/// 0 allows any value
		void setStep(float step) { this->_range.setStep(step); }
		float getStep() const { return this->_range.getStep(); }
		/// Rounds to the nearest step from the minimum, clamps, and signals a real change
		void setValue(float value) { this->_range.setValue(value); }
		float getValue() const { return this->_range.getValue(); }
	};
}

#endif //EMBERLATTICE_TGUI_RANGEDWIDGET_HPP
