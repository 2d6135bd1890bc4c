#include "LibCore/Objects/FakeObject.hpp"
#include "LibCore/Objects/CharacterActions.hpp"

namespace Emberlattice
{
	namespace
	{
		// Holds a value in a slot for a scope, and puts the old one back even when the scope throws.
		class Lend {
		private:
			Vector2f &_slot;
			Vector2f _kept;

		public:
			Lend(Vector2f &slot, Vector2f value) : _slot(slot), _kept(slot) { slot = value; }
			~Lend() { this->_slot = this->_kept; }
			Lend(const Lend &) = delete;
			Lend &operator=(const Lend &) = delete;
		};
	}

	FakeObject::FakeObject(const FrameData::ActionMap &frameData)
	{
		this->showBoxes = true;
		this->_moves = frameData;
	}

	void FakeObject::render() const
	{
		// Object draws the sprite and the boxes from _position, so the call lends it the fixed spot;
		// previews are never const objects.
		Lend spot(const_cast<Vector2f &>(this->_position), PREVIEW_POSITION);

		this->Object::render();
	}

	void FakeObject::_applyNewAnimFlags()
	{
		auto data = this->getCurrentFrameData();

		this->_gravity = data->gravity.value_or(this->_baseGravity);
		if (data->oFlag.resetHits)
			this->_hasHit = false;
		if (data->dFlag.resetRotation)
			this->_rotation = 0;
	}

	unsigned FakeObject::_restAction(const FrameData &lastData) const
	{
		if (!this->_isGrounded())
			return ACTION_FALLING;
		return lastData.dFlag.crouch ? ACTION_CROUCH : ACTION_IDLE;
	}

	void FakeObject::_onMoveEnd(const FrameData &lastData)
	{
		switch (this->_action) {
		case ACTION_CROUCHING:
			this->_forceStartMove(ACTION_CROUCH);
			break;
		case ACTION_BEING_KNOCKED_DOWN:
			this->_forceStartMove(ACTION_KNOCKED_DOWN);
			break;
		case ACTION_KNOCKED_DOWN:
			this->_forceStartMove(ACTION_NEUTRAL_TECH);
			break;
		case ACTION_UP_BACK_AIR_DASH:
		case ACTION_UP_AIR_DASH:
		case ACTION_UP_FORWARD_AIR_DASH:
		case ACTION_BACK_AIR_DASH:
		case ACTION_FORWARD_AIR_DASH:
		case ACTION_DOWN_BACK_AIR_DASH:
		case ACTION_DOWN_AIR_DASH:
		case ACTION_DOWN_FORWARD_AIR_DASH:
			this->_forceStartMove(this->_isGrounded() ? ACTION_HARD_LAND : ACTION_FALLING);
			break;
		case ACTION_STANDING_UP:
		case ACTION_FORWARD_DASH:
		case ACTION_BACKWARD_DASH:
		case ACTION_NEUTRAL_JUMP:
		case ACTION_FORWARD_JUMP:
		case ACTION_BACKWARD_JUMP:
		case ACTION_NEUTRAL_HIGH_JUMP:
		case ACTION_FORWARD_HIGH_JUMP:
		case ACTION_BACKWARD_HIGH_JUMP:
		case ACTION_LANDING:
		case ACTION_NEUTRAL_TECH:
		case ACTION_BACKWARD_TECH:
		case ACTION_FORWARD_TECH:
		case ACTION_UP_AIR_TECH:
		case ACTION_DOWN_AIR_TECH:
		case ACTION_FORWARD_AIR_TECH:
		case ACTION_BACKWARD_AIR_TECH:
		case ACTION_AIR_TECH_LANDING_LAG:
		case ACTION_HARD_LAND:
		case ACTION_NEUTRAL_AIR_JUMP:
		case ACTION_FORWARD_AIR_JUMP:
		case ACTION_BACKWARD_AIR_JUMP:
			this->_forceStartMove(this->_restAction(lastData));
			break;
		default:
			// Attacks and specials end in the rest action; every other system action loops.
			if (this->_action >= ACTION_5N)
				this->_forceStartMove(this->_restAction(lastData));
			else
				this->Object::_onMoveEnd(lastData);
		}
	}
}
