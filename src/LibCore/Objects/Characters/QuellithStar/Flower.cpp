/*
 * Runs the flower's life through its three blocks. _onMoveEnd handles the changes that wait for an
 * animation to finish, update the one that depends on the owner's action.
 */
#include <string>
#include "LibCore/Assert.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/QuellithStar/Flower.hpp"

namespace Emberlattice
{
	namespace
	{
		constexpr unsigned BLOOM = 0;
		constexpr unsigned IN_BLOOM = 1;
		constexpr unsigned WITHER = 2;

		bool isCrouching(unsigned action)
		{
			return action == 1 || action == 2;
		}
	}

	Flower::Flower(Character *owner, const MoveTable &moves, bool direction, Vector2f position, bool ownerSide, unsigned id) :
		SubObject(id, ownerSide, owner),
		_master(owner)
	{
		this->_position = position;
		this->_direction = direction;
		this->_dir = direction ? 1 : -1;
		this->_team = ownerSide;
		this->_moves = moves;
	}

	void Flower::update()
	{
		// Runs first, so a bloom that ends in this tick is already in block 1 for the test below.
		// An owner who stands up during the bloom therefore lets it finish, and then the flower
		// withers at once.
		this->Object::update();
		if (this->_actionBlock != IN_BLOOM || isCrouching(this->_master->_action))
			return;
		// A move without a wither block never leaves block 1: the flower just goes.
		if (this->_moves.at(this->_action).size() <= WITHER) {
			this->_dead = true;
			return;
		}
		this->_actionBlock = WITHER;
		this->_animation = 0;
		this->_newAnim = true;
	}

	void Flower::_onMoveEnd(const FrameData &lastData)
	{
		if (this->_actionBlock == BLOOM) {
			this->_actionBlock = IN_BLOOM;
			DEBUG_ASSERT_MSG(
				this->_moves.at(this->_action).size() > this->_actionBlock,
				"Flower is missing block " + std::to_string(this->_actionBlock)
			);
		} else if (this->_actionBlock == WITHER)
			this->_dead = true;
		this->Object::_onMoveEnd(lastData);
	}
}
