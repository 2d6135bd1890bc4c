/*
 * Holds what buttons and axes share: the joystick test and the record format. toRecord() gets its
 * content from the subclass through save(), and fromRecord() picks the subclass by the kind byte,
 * so both must change together.
 */
#include <algorithm>
#include "LibCore/Inputs/ControllerKey.hpp"
#include "LibCore/Inputs/ControllerAxis.hpp"
#include "LibCore/Inputs/ControllerButton.hpp"
#include "LibCore/Inputs/BindingRecord.hpp"

namespace Emberlattice
{
	bool ControllerKey::_matches(unsigned joystickId, unsigned eventJoystick)
	{
		return joystickId == JOYSTICK_ANY || joystickId == eventJoystick;
	}

	std::array<char, ControllerKey::RECORD_SIZE> ControllerKey::toRecord()
	{
		auto [isAxis, value] = this->save();
		auto valueBytes = BindingRecord::int32Bytes(value);
		// The initializer sets byte 0 and zeroes the rest, padding included.
		std::array<char, RECORD_SIZE> record{static_cast<char>(isAxis)};

		// Button 5 is stored as 0 0 0 0 5 0 0 0.
		std::copy(valueBytes.begin(), valueBytes.end(), record.begin() + 4);
		return record;
	}

	std::unique_ptr<ControllerKey> ControllerKey::fromRecord(const std::array<char, RECORD_SIZE> &record, unsigned joystickId)
	{
		auto value = BindingRecord::readInt32(record.data() + 4);

		if (record[0] == 0)
			return std::make_unique<ControllerButton>(joystickId, static_cast<unsigned>(value));

		auto [axis, threshold] = ControllerAxis::unpack(value);

		return std::make_unique<ControllerAxis>(joystickId, axis, threshold);
	}
}
