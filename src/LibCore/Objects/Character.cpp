/*
 * Builds a fighter from its folder, sets it up for a match, releases its textures and answers
 * simple queries about it. The play constructor loads the moves and the spawn table, which init
 * then checks before it copies the match parameters, so init comes after construction. Both
 * constructors take texture references through the global game object, and the destructor gives
 * them back, so game must exist for the fighter's whole life.
 */
#include <stdexcept>
#include <SFML/Window/Event.hpp>
#include "LibCore/Assert.hpp"
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{

	Character::Character()
	{
		// Needed here too, because the destructor releases the four references whichever
		// constructor ran.
		this->_loadEffects();
	}

	Character::Character(unsigned index, const std::string &folder, const std::pair<std::vector<Color>, std::vector<Color>> &palette, std::shared_ptr<IInput> input) :
		_input(std::move(input)),
		index(index),
		_folder(folder)
	{
		// Stays outside the try block, so the handler below runs only once all four handles have
		// been set.
		this->_loadEffects();
		// The destructor does not run for a half-built fighter: a failing file would keep the references.
		try {
			for (auto text : {&this->_text, &this->_text2}) {
				text->setFont(game->font);
				text->setFillColor(sf::Color::White);
				text->setOutlineColor(sf::Color::Black);
				text->setOutlineThickness(2);
				text->setCharacterSize(10);
			}
			this->_moves = FrameData::loadFile(folder + "/framedata.json", folder, palette);
			this->_subObjectsData = FrameData::loadFile(folder + "/subobj_data.json", folder, palette);
			// A blank first entry, so that code reading the newest input finds one before any
			// sample is taken.
			this->_lastInputs.push_back(LastInput{});
			this->_loadProjectileData(folder + "/subobjects.json");
			// Comes after the loads because it judges the loaded moves; its exceptions pass
			// through the same handler as a failed load.
			this->_checkMoves();
		} catch (...) {
			this->_releaseEffects();
			throw;
		}
	}

	Character::~Character()
	{
		this->_releaseEffects();
	}

	void Character::_loadEffects()
	{
		this->_neutralEffect.textureHandle = game->textureMgr.load("assets/effects/neutralHit.png");
		this->_matterEffect.textureHandle = game->textureMgr.load("assets/effects/matterHit.png");
		this->_spiritEffect.textureHandle = game->textureMgr.load("assets/effects/spiritHit.png");
		this->_voidEffect.textureHandle = game->textureMgr.load("assets/effects/voidHit.png");
	}

	void Character::_releaseEffects()
	{
		for (auto sprite : {&this->_neutralEffect, &this->_matterEffect, &this->_spiritEffect, &this->_voidEffect}) {
			game->textureMgr.remove(sprite->textureHandle);
			// Leaves no sprite holding a handle whose reference has been given back.
			sprite->textureHandle = 0;
		}
	}

	unsigned Character::getClassId() const
	{
		return 1;
	}

	unsigned Character::getKinds() const
	{
		return this->Object::getKinds() | KIND_CHARACTER;
	}

	const Character *Character::characterOf(const IObject &other)
	{
		// The cast has no runtime check, so a class may report KIND_CHARACTER only if it derives
		// from Character.
		return other.getKinds() & KIND_CHARACTER ? static_cast<const Character *>(&other) : nullptr;
	}

	int Character::getLayer() const
	{
		return 0;
	}

	void Character::init(BattleManager &, const InitData &data)
	{
		// Virtual, so it is called here and not in the constructor, where a derived class's
		// version would not be reached. It runs before the assignments, so an exception leaves the
		// match fields as they were.
		this->_checkSubObjects();
		// With side true the fighter gets sign 1, team 0 and x 200; with side false, sign -1, team
		// 1 and x 800.
		this->_direction = data.side;
		this->_dir = data.side ? 1 : -1;
		this->_team = !data.side;
		this->_hp = this->_baseHp = data.hp;
		this->_maxJumps = data.maxJumps;
		this->_maxAirDash = data.maxAirDash;
		this->_maxAirMovement = data.maxAirMovement;
		this->_gravity = this->_baseGravity = data.gravity;
		this->_maxMana = data.maxMana;
		this->_mana = static_cast<float>(data.startMana);
		this->_regen = data.manaRegen;
		this->_maxGuardCooldown = data.maxGuardCooldown;
		this->_maxGuardBar = this->_guardBar = data.maxGuardBar;
		this->_maxOdCooldown = data.maxOdCooldown;
		this->_groundDrag = data.groundDrag;
		this->_airDrag = data.airDrag;
		this->_position = {data.side ? 200.f : 800.f, 0};
	}

	void Character::setOpponent(Character *other)
	{
		this->_opponent = other;
	}

	void Character::setAttacksDisabled(bool disabled)
	{
		this->_atkDisabled = disabled;
	}

	void Character::disableInputs(bool disabled)
	{
		this->_inputDisabled = disabled;
	}

	void Character::consumeEvent(const sf::Event &event)
	{
		DEBUG_ASSERT(this->_input);
		this->_input->consumeEvent(event);
	}

	std::shared_ptr<IInput> &Character::getInput()
	{
		// Returns the member itself, so a caller can replace the device through it.
		return this->_input;
	}

	const std::shared_ptr<IInput> &Character::getInput() const
	{
		return this->_input;
	}

	FrameData::ActionMap &Character::getFrameData()
	{
		return this->_moves.own();
	}

	const std::vector<Character::ReplayData> &Character::getReplayData() const
	{
		return this->_replayData;
	}

	bool Character::isHit() const
	{
		return isHitAction(this->_action);
	}

	std::array<unsigned, 4> Character::getLimit() const
	{
		return this->_limit;
	}
}
