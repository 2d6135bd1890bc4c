#include "LibCore/Objects/Characters/QuellithStar/QuellithStar.hpp"

namespace Emberlattice
{
	QuellithStar::QuellithStar(unsigned index, const std::string &folder, const std::pair<std::vector<Color>, std::vector<Color>> &palette, std::shared_ptr<IInput> input, const std::string &) :
		Character(index, folder, palette, std::move(input))
	{
	}

	QuellithStar::~QuellithStar() = default;

	bool QuellithStar::hits(const IObject &other) const { return this->Character::hits(other); }
	void QuellithStar::hit(IObject &other, const FrameData *data) { this->Character::hit(other, data); }
	void QuellithStar::getHit(IObject &other, const FrameData *data) { this->Character::getHit(other, data); }
	unsigned QuellithStar::getBufferSize() const { return this->Character::getBufferSize(); }
	void QuellithStar::copyToBuffer(void *data) const { this->Character::copyToBuffer(data); }
	void QuellithStar::restoreFromBuffer(void *data) { this->Character::restoreFromBuffer(data); }
	size_t QuellithStar::printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const { return this->Character::printDifference(msgStart, data1, data2, startOffset); }
	size_t QuellithStar::printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const { return this->Character::printContent(msgStart, data, startOffset, dataSize); }
	unsigned QuellithStar::getClassId() const { return 4; }
	void QuellithStar::_forceStartMove(unsigned action) { this->Character::_forceStartMove(action); }
	bool QuellithStar::_canStartMove(unsigned action, const FrameData &data) { return this->Character::_canStartMove(action, data); }
	bool QuellithStar::_startMove(unsigned action) { return this->Character::_startMove(action); }
	void QuellithStar::_applyNewAnimFlags() { this->Character::_applyNewAnimFlags(); }
	void QuellithStar::_tickMove() { this->Character::_tickMove(); }
	bool QuellithStar::_canCancel(unsigned action) { return this->Character::_canCancel(action); }
	void QuellithStar::_blockMove(Object *other, const FrameData &data) { this->Character::_blockMove(other, data); }
	std::pair<unsigned, std::shared_ptr<IObject>> QuellithStar::_spawnSubObject(BattleManager &battle, unsigned id, bool needRegister) { return this->Character::_spawnSubObject(battle, id, needRegister); }
	void QuellithStar::_checkSubObjectEntry(unsigned index, const SubObjectData &data) const { this->Character::_checkSubObjectEntry(index, data); }
	void QuellithStar::postUpdate() { this->Character::postUpdate(); }
	void QuellithStar::drawSpecialHUD(sf::RenderTarget &target) { this->Character::drawSpecialHUD(target); }
	void QuellithStar::init(BattleManager &battle, const InitData &data) { this->Character::init(battle, data); }
	void QuellithStar::resolveSubObjects(const BattleManager &battle) { this->Character::resolveSubObjects(battle); }
	Vector2f QuellithStar::_getButterflyAttackPos(unsigned) const { return {0, 0}; }
	void QuellithStar::_checkOwnData() const {}
	bool QuellithStar::_isOwnShadow(const IObject &) const { return false; }
}
