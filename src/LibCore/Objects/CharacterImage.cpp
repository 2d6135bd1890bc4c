/*
 * Saves a fighter into a flat byte image, restores it, and logs one image or the differences
 * between two. The fighter's block begins where the Object image ends, so the save, restore and
 * dump steps run their Object counterpart first and place the block after it. Saving writes the
 * packed fixed part, then the history, replay record, used moves and trailer; restoring reads them
 * in the same order, with the tail lengths taken from counts in the fixed part. Both dumps walk
 * one shared field list and show the tails only through their counts. Writer, reader, size sum and
 * field list have to change together.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include "LibCore/Objects/BlockDump.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/CharacterImage.hpp"
#include "LibCore/Logger.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/StateImage/Block.hpp"
#include "LibCore/StateImage/Dump.hpp"

namespace Emberlattice::CharacterImage
{
	using StateImage::Aligned;

	// Alignment 1 means the packing is in force, so an offset is simply the sum of the sizes
	// before it: 36 bytes of input buffer and 16 of limits put the sub-object ids at 52. A member
	// that grows or shrinks stops the build here instead of shifting the bytes of the image.
	static_assert(alignof(Fixed) == 1);
	static_assert(sizeof(Fixed) == 734);
	static_assert(offsetof(Fixed, inputBuffer) == 0);
	static_assert(offsetof(Fixed, limit) == 36);
	static_assert(offsetof(Fixed, subObjects) == 52);
	static_assert(offsetof(Fixed, timeSinceIdle) == 564);
	static_assert(offsetof(Fixed, guardBarTmp) == 568);
	static_assert(offsetof(Fixed, grabInvul) == 572);
	static_assert(offsetof(Fixed, odCooldown) == 584);
	static_assert(offsetof(Fixed, guardRegenCd) == 620);
	static_assert(offsetof(Fixed, nbLastInputs) == 624);
	static_assert(offsetof(Fixed, nbReplayInputs) == 628);
	static_assert(offsetof(Fixed, nbUsedMoves) == 632);
	static_assert(offsetof(Fixed, neutralEffectTimer) == 636);
	static_assert(offsetof(Fixed, voidInstallTimer) == 660);
	static_assert(offsetof(Fixed, stallingFactor) == 664);
	static_assert(offsetof(Fixed, prorate) == 676);
	static_assert(offsetof(Fixed, ultimateUsed) == 680);
	static_assert(offsetof(Fixed, justGotCorner) == 688);
	static_assert(offsetof(Fixed, normalTreeFlag) == 689);
	static_assert(offsetof(Fixed, limitEffects) == 690);
	static_assert(offsetof(Fixed, hitDuringMove) == 691);
	static_assert(offsetof(Fixed, doubleGravity) == 695);
	static_assert(offsetof(Fixed, hitStop) == 696);
	// The special inputs close the part with 37 bytes: 697 + 37 = 734.
	static_assert(offsetof(Fixed, specialInputs) == 697);
	static_assert(sizeof(Trailer) == 5);
	// Size sums and offsets in the tails are multiples of these entry sizes.
	static_assert(sizeof(UsedMove) == 8);
	static_assert(sizeof(ReplayData) == 2);
	static_assert(sizeof(LastInput) == 12);

	namespace
	{
		/// A raw byte of the counters, dumped as two upper-case hexadecimal digits.
		struct HexByte {
			// A type of its own gives the byte its own text() overload, so it prints in
			// hexadecimal while plain numbers keep their usual form.
			uint8_t value;

			bool operator==(const HexByte &) const = default;
		};

		// Found by the dump rows' unqualified text() call.
		std::string text(const HexByte &byte)
		{
			// Room for two digits and the terminating null. A byte is at most FF, so the text
			// always fits, and 10 comes out as 0A.
			char buffer[3];

			std::snprintf(buffer, sizeof(buffer), "%02X", byte.value);
			return buffer;
		}

		// Picks where the two movable rows stand, so both dumps can share one field list.
		enum class Order {
			CONTENT,
			DIFFERENCE
		};

		// Builds the text before a value: "_mana" becomes "Character::_mana: ".
		std::string label(const std::string &name)
		{
			return "Character::" + name + ": ";
		}

		/// Calls row(label, field of a, field of b) for every field of the fixed part in dump order;
		/// the difference dump moves _limitEffects and _guardBarTmp.
		template<typename Row>
		void forEachField(const Fixed &a, const Fixed &b, Row &&row, Order order)
		{
			// A member pointer lets one name and one member fetch the value from both parts; it is
			// auto because the fields have several types. Input buffer members and array elements
			// are nested, so their rows are spelled out instead.
			auto field = [&](const char *name, auto member) { row(label(name), a.*member, b.*member); };
			// The image stores this byte unsigned, but the rows get it signed: a stored 255 is
			// passed on as -1.
			auto limitEffects = [&] {
				row(label("_limitEffects"), static_cast<int8_t>(a.limitEffects), static_cast<int8_t>(b.limitEffects));
			};

			if (order == Order::CONTENT)
				field("_guardBarTmp", &Fixed::guardBarTmp);
			else
				limitEffects();
			field("_hardKD", &Fixed::hardKD);
			if (order == Order::CONTENT)
				limitEffects();
			field("_neutralEffectTimer", &Fixed::neutralEffectTimer);
			field("_matterEffectTimer", &Fixed::matterEffectTimer);
			field("_spiritEffectTimer", &Fixed::spiritEffectTimer);
			field("_voidEffectTimer", &Fixed::voidEffectTimer);
			field("_hitStop", &Fixed::hitStop);
			field("_jumpCanceled", &Fixed::jumpCanceled);
			field("_hadUltimate", &Fixed::hadUltimate);
			field("_supersUsed", &Fixed::supersUsed);
			field("_skillsUsed", &Fixed::skillsUsed);
			field("_grabInvul", &Fixed::grabInvul);
			field("_ultimateUsed", &Fixed::ultimateUsed);
			field("_normalTreeFlag", &Fixed::normalTreeFlag);
			row(label("_inputBuffer::horizontalAxis"), a.inputBuffer.horizontalAxis, b.inputBuffer.horizontalAxis);
			row(label("_inputBuffer::verticalAxis"), a.inputBuffer.verticalAxis, b.inputBuffer.verticalAxis);
			row(label("_inputBuffer::n"), a.inputBuffer.n, b.inputBuffer.n);
			row(label("_inputBuffer::m"), a.inputBuffer.m, b.inputBuffer.m);
			row(label("_inputBuffer::s"), a.inputBuffer.s, b.inputBuffer.s);
			row(label("_inputBuffer::v"), a.inputBuffer.v, b.inputBuffer.v);
			row(label("_inputBuffer::a"), a.inputBuffer.a, b.inputBuffer.a);
			row(label("_inputBuffer::d"), a.inputBuffer.d, b.inputBuffer.d);
			row(label("_inputBuffer::pause"), a.inputBuffer.pause, b.inputBuffer.pause);
			field("_guardRegenCd", &Fixed::guardRegenCd);
			field("_odCooldown", &Fixed::odCooldown);
			field("_counter", &Fixed::counter);
			field("_blockStun", &Fixed::blockStun);
			field("_jumpsUsed", &Fixed::jumpsUsed);
			field("_airDashesUsed", &Fixed::airDashesUsed);
			field("_comboCtr", &Fixed::comboCtr);
			field("_totalDamage", &Fixed::totalDamage);
			field("_prorate", &Fixed::prorate);
			field("_atkDisabled", &Fixed::atkDisabled);
			field("_inputDisabled", &Fixed::inputDisabled);
			field("_hasJumped", &Fixed::hasJumped);
			field("_restand", &Fixed::restand);
			field("_justGotCorner", &Fixed::justGotCorner);
			field("_regen", &Fixed::regen);
			field("_mana", &Fixed::mana);
			field("_guardCooldown", &Fixed::guardCooldown);
			field("_guardBar", &Fixed::guardBar);
			field("_stallingFactor", &Fixed::stallingFactor);
			field("_willGroundSlam", &Fixed::willGroundSlam);
			field("_willWallSplat", &Fixed::willWallSplat);
			field("_doubleGravity", &Fixed::doubleGravity);
			// The content order has already given this row at the top, so each order logs it once.
			if (order == Order::DIFFERENCE)
				field("_guardBarTmp", &Fixed::guardBarTmp);
			field("_airMovementUsed", &Fixed::airMovementUsed);

			// The raw bytes, then the named counters; a difference shows only what differs.
			auto bytesA = reinterpret_cast<const uint8_t *>(&a.specialInputs);
			auto bytesB = reinterpret_cast<const uint8_t *>(&b.specialInputs);

			for (size_t i = 0; i < sizeof(SpecialInputs); i++)
				row(label("_specialInputs[" + std::to_string(i) + "]"), HexByte{bytesA[i]}, HexByte{bytesB[i]});
			// Each counter arrives with its name and its value from both parts, so a change in one
			// byte above can be traced to the counter that caused it.
			walkCounters(a.specialInputs, b.specialInputs, [&](const char *name, int valueA, int valueB) {
				row(label(std::string("_specialInputs::") + name), valueA, valueB);
			});
			for (size_t i = 0; i < 4; i++)
				row(label("_limit[" + std::to_string(i) + "]"), a.limit[i], b.limit[i]);
			// The tail counts pass through here as well, so a difference dump that stops because
			// they are unequal has already handed them to the rows.
			field("_nbReplayInputs", &Fixed::nbReplayInputs);
			field("_nbLastInputs", &Fixed::nbLastInputs);
			field("_nbUsedMoves", &Fixed::nbUsedMoves);
		}

		// Separate from the fixed fields because the trailer's place is known only after the tail
		// counts have been read.
		template<typename Row>
		void forEachTrailerField(const Trailer &a, const Trailer &b, Row &&row)
		{
			row(label("_odCooldownTotal"), a.odCooldownTotal, b.odCooldownTotal);
			row(label("_forcedCounterHit"), a.forcedCounterHit, b.forcedCounterHit);
		}

		// Bytes between the fixed part and the trailer, worked out from the counts alone. With 2
		// history entries, 3 replay records and 1 used move that is 24 + 6 + 8 = 38.
		size_t tailsSize(const Fixed &fixed)
		{
			// Multiplied as size_t: on a 64-bit build even three counts of 4294967295 stay far
			// inside its range.
			return static_cast<size_t>(fixed.nbLastInputs) * sizeof(LastInput) +
			       static_cast<size_t>(fixed.nbReplayInputs) * sizeof(ReplayData) +
			       static_cast<size_t>(fixed.nbUsedMoves) * sizeof(UsedMove);
		}

		/// Unlike the Object's overrun, the fighter's warns before its heading.
		size_t overrun(uint64_t end, size_t dataSize, size_t headingOffset)
		{
			// Callers come here only once end is past dataSize, so the subtraction cannot wrap. An
			// end of 1000 with 900 bytes of input reports 100.
			game->logger.warn("Object is " + std::to_string(end - dataSize) + " bytes bigger than input");
			StateImage::heading("Character", headingOffset);
			game->logger.fatal("Invalid input frame");
			// The same 0 that printContent accepts as a failed base, so callers can return this
			// result directly.
			return 0;
		}
	}

	// Must equal what _writeFixedFields and writeTails put down, because getBufferSize reports it
	// as the fighter's share of the buffer. Empty containers give 734 + 5 = 739; 2 history
	// entries, 3 replay records and 1 used move give 777.
	size_t blockSize(size_t nbLastInputs, size_t nbReplayInputs, size_t nbUsedMoves)
	{
		return sizeof(Fixed) + nbLastInputs * sizeof(LastInput) + nbReplayInputs * sizeof(ReplayData) +
		       nbUsedMoves * sizeof(UsedMove) + sizeof(Trailer);
	}

	void writeTails(char *block, const std::list<LastInput> &lastInputs, const std::vector<ReplayData> &replayData,
	                const std::map<unsigned, unsigned> &usedMoves, const Trailer &trailer)
	{
		size_t offset = sizeof(Fixed);

		// List entries lie in separate nodes, so they are written one by one; the vector below is
		// contiguous and goes out in one run.
		for (auto &input : lastInputs)
			offset += StateImage::writeArray(block, offset, &input, 1);
		offset += StateImage::writeArray(block, offset, replayData.data(), replayData.size());
		// A map is walked in ascending action order. readTails relies on that order to recognise
		// the moves a fighter already holds.
		for (auto &[action, count] : usedMoves) {
			StateImage::write(block, offset, UsedMove{action, count});
			offset += sizeof(UsedMove);
		}
		// The trailer has no fixed offset: it goes wherever the last tail ended.
		StateImage::write(block, offset, trailer);
	}

	Trailer readTails(const char *block, const Fixed &fixed, std::list<LastInput> &lastInputs,
	                  std::vector<ReplayData> &replayData, std::map<unsigned, unsigned> &usedMoves)
	{
		// One running offset passes through all the tails, so each step has to advance it by
		// exactly what the writer used.
		size_t offset = sizeof(Fixed);

		// Nodes are added or dropped only for the change in length. The loop then overwrites every
		// entry, so what the kept nodes held does not matter.
		lastInputs.resize(fixed.nbLastInputs);
		for (auto &input : lastInputs) {
			input = StateImage::read<LastInput>(block, offset);
			offset += sizeof(LastInput);
		}
		replayData.resize(fixed.nbReplayInputs);
		// An empty vector may return a null data(), which memcpy must not be given even for zero
		// bytes.
		if (!replayData.empty())
			std::memcpy(static_cast<void *>(replayData.data()), block + offset, sizeof(ReplayData) * replayData.size());
		offset += sizeof(ReplayData) * replayData.size();
		// The moves the map holds, in its order (an image a few frames older than the fighter): the counts
		// change in place, and the restore makes no node.
		bool sameMoves = usedMoves.size() == fixed.nbUsedMoves;
		auto kept = usedMoves.begin();

		// Compares actions only and stops at the first mismatch. A map holding actions 3 and 7
		// matches a saved 3 and 7 whatever their counts, while a saved 3 and 9 fails on the
		// second. The sizes are compared first, so kept is never read past the last move.
		for (size_t i = 0; sameMoves && i < fixed.nbUsedMoves; i++, ++kept)
			sameMoves = kept->first == StateImage::read<UsedMove>(block, offset + sizeof(UsedMove) * i).action;
		if (!sameMoves)
			usedMoves.clear();
		// The comparison has moved kept along, and clearing the map invalidates it, so it starts
		// over.
		kept = usedMoves.begin();
		// The offset advances in both cases, so after the loop it stands on the trailer.
		for (size_t i = 0; i < fixed.nbUsedMoves; i++, offset += sizeof(UsedMove)) {
			auto move = StateImage::read<UsedMove>(block, offset);

			if (sameMoves)
				(kept++)->second = move.count;
			else
				// An action id saved twice keeps its later count.
				usedMoves[move.action] = move.count;
		}
		return StateImage::read<Trailer>(block, offset);
	}

	size_t printContent(const char *prefix, const void *image, unsigned startOffset, size_t dataSize, size_t base)
	{
		// A base of 0 means the Object dump did not get through, so there is no known place to
		// look for this block.
		if (base == 0)
			return 0;

		// Position within the whole input, which is what dataSize is compared with; the image
		// itself is indexed by base alone. The 64-bit sum cannot wrap where a 32-bit one could.
		uint64_t start = static_cast<uint64_t>(startOffset) + base;

		// The counts lie in the fixed part: check it alone first, so they are never read past the input.
		if (start + sizeof(Fixed) > dataSize)
			return overrun(start + sizeof(Fixed), dataSize, start);

		Aligned<Fixed> fixed{image, base};
		size_t size = sizeof(Fixed) + tailsSize(fixed.fields) + sizeof(Trailer);

		// A fixed part that fits may still announce tails that do not, so the full size gets its
		// own check before the trailer is touched.
		if (start + size > dataSize)
			return overrun(start + size, dataSize, start);
		StateImage::heading("Character", start);

		StateImage::ContentLines lines{prefix};
		// Counted back from the block's end. With empty tails the size is 739 and the trailer
		// starts 734 bytes into the block.
		Aligned<Trailer> trailer{image, base + size - sizeof(Trailer)};

		// The same part stands on both sides, which lets the two-sided field list serve a single
		// image.
		forEachField(fixed.fields, fixed.fields, lines, Order::CONTENT);
		forEachTrailerField(trailer.fields, trailer.fields, lines);
		return base + size;
	}

	// There is no data size to check against, so both images must hold complete blocks at base. A
	// base of 0 is passed on as in printContent.
	size_t printDifference(const char *prefix, const void *imageA, const void *imageB, unsigned startOffset, size_t base)
	{
		if (base == 0)
			return 0;
		StateImage::heading("Character", static_cast<uint64_t>(startOffset) + base);

		Aligned<Fixed> a{imageA, base};
		Aligned<Fixed> b{imageB, base};
		StateImage::DifferenceLines lines{prefix};

		forEachField(a.fields, b.fields, lines, Order::DIFFERENCE);
		// With unequal counts the blocks may differ in length and their trailers may lie at
		// different offsets, so the walk ends here and 0 tells the caller that no common position
		// follows.
		if (a.fields.nbLastInputs != b.fields.nbLastInputs ||
		    a.fields.nbReplayInputs != b.fields.nbReplayInputs ||
		    a.fields.nbUsedMoves != b.fields.nbUsedMoves)
			return 0;

		// The counts are equal from here on, so the size taken from A places both trailers.
		size_t size = sizeof(Fixed) + tailsSize(a.fields) + sizeof(Trailer);
		Aligned<Trailer> trailerA{imageA, base + size - sizeof(Trailer)};
		Aligned<Trailer> trailerB{imageB, base + size - sizeof(Trailer)};

		forEachTrailerField(trailerA.fields, trailerB.fields, lines);
		return base + size;
	}
}

namespace Emberlattice
{
	// Follows the current lengths of the history, replay record and used moves, so it has to be
	// asked for the same state that copyToBuffer will save; one more history entry adds 12 bytes.
	unsigned Character::getBufferSize() const
	{
		return this->Object::getBufferSize() + static_cast<unsigned>(
			CharacterImage::blockSize(this->_lastInputs.size(), this->_replayData.size(), this->_usedMoves.size())
		);
	}

	void Character::copyToBuffer(void *data) const
	{
		this->Object::copyToBuffer(data);

		// The fighter's block starts directly behind the Object image, with no gap.
		auto block = static_cast<char *>(data) + this->Object::getBufferSize();

		// Decided at compile time, so a build that does not write verbose lines spends nothing on
		// putting this text together.
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Saving Character (Data size: " + std::to_string(
				CharacterImage::blockSize(this->_lastInputs.size(), this->_replayData.size(), this->_usedMoves.size())
			) + ") @" + BlockDump::address(block));
		// In place, field by field: a staged copy costs a fill and a copy of the whole part.
		this->_writeFixedFields(block);
		// These are the containers whose sizes _writeFixedFields has just recorded. Nothing may
		// change them between the two calls, or readTails would split the tails in the wrong
		// places.
		CharacterImage::writeTails(block, this->_lastInputs, this->_replayData, this->_usedMoves, {this->_odCooldownTotal, this->_forcedCounterHit});
	}

	// Stores each member of Fixed at its packed offset. Nothing here clears the buffer first, so a
	// member added to Fixed but not written here would leave whatever bytes the buffer held.
	void Character::_writeFixedFields(char *__restrict block) const
	{
		using Fixed = CharacterImage::Fixed;

		STATE_IMAGE_WRITE_FIELD(Fixed, block, inputBuffer, this->_inputBuffer);
		// The image has room for four limits; a fifth would land on the sub-object ids at offset
		// 52.
		for (size_t i = 0; i < this->_limit.size(); i++)
			StateImage::write<uint32_t>(block, offsetof(Fixed, limit) + sizeof(uint32_t) * i, this->_limit[i]);
		// Without a branch: which slots hold an object follows no pattern a predictor learns. A mask in
		// an unrolled loop costs four instructions a slot, a multiply in a plain one ten.
#pragma GCC unroll 8
		for (size_t i = 0; i < this->_subobjects.size(); i++) {
			auto &[id, object] = this->_subobjects[i];

			// With an object the comparison gives 1, and 0 - 1 wraps to all ones, so the id passes
			// unchanged. Without one the mask is 0 and so is the stored id, even if the slot still
			// remembers an old one.
			StateImage::write<uint32_t>(block, offsetof(Fixed, subObjects) + sizeof(uint32_t) * i, id & (0U - static_cast<uint32_t>(object != nullptr)));
		}
		STATE_IMAGE_WRITE_FIELD(Fixed, block, timeSinceIdle, this->_timeSinceIdle);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, guardBarTmp, this->_guardBarTmp);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, grabInvul, this->_grabInvul);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, supersUsed, this->_supersUsed);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, skillsUsed, this->_skillsUsed);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, odCooldown, this->_odCooldown);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, blockStun, this->_blockStun);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, jumpsUsed, this->_jumpsUsed);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, airDashesUsed, this->_airDashesUsed);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, airMovementUsed, this->_airMovementUsed);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, comboCtr, this->_comboCtr);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, totalDamage, this->_totalDamage);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, guardCooldown, this->_guardCooldown);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, guardBar, this->_guardBar);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, guardRegenCd, this->_guardRegenCd);
		// The three counts are the only record of where each tail ends; the restore and the dumps
		// find the trailer through them.
		STATE_IMAGE_WRITE_FIELD(Fixed, block, nbLastInputs, static_cast<uint32_t>(this->_lastInputs.size()));
		STATE_IMAGE_WRITE_FIELD(Fixed, block, nbReplayInputs, static_cast<uint32_t>(this->_replayData.size()));
		STATE_IMAGE_WRITE_FIELD(Fixed, block, nbUsedMoves, static_cast<uint32_t>(this->_usedMoves.size()));
		STATE_IMAGE_WRITE_FIELD(Fixed, block, neutralEffectTimer, this->_neutralEffectTimer);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, matterEffectTimer, this->_matterEffectTimer);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, spiritEffectTimer, this->_spiritEffectTimer);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, voidEffectTimer, this->_voidEffectTimer);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, matterInstallTimer, this->_matterInstallTimer);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, spiritInstallTimer, this->_spiritInstallTimer);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, voidInstallTimer, this->_voidInstallTimer);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, stallingFactor, this->_stallingFactor);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, regen, this->_regen);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, mana, this->_mana);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, prorate, this->_prorate);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, ultimateUsed, this->_ultimateUsed);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, counter, this->_counter);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, jumpCanceled, this->_jumpCanceled);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, hadUltimate, this->_hadUltimate);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, atkDisabled, this->_atkDisabled);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, inputDisabled, this->_inputDisabled);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, hasJumped, this->_hasJumped);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, restand, this->_restand);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, justGotCorner, this->_justGotCorner);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, normalTreeFlag, this->_normalTreeFlag);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, limitEffects, this->_limitEffects);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, hitDuringMove, this->_hitDuringMove);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, hardKD, this->_hardKD);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, willGroundSlam, this->_willGroundSlam);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, willWallSplat, this->_willWallSplat);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, doubleGravity, this->_doubleGravity);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, hitStop, this->_hitStop);
		STATE_IMAGE_WRITE_FIELD(Fixed, block, specialInputs, this->_specialInputs);
	}

	void Character::restoreFromBuffer(void *data)
	{
		// Has to come first: the block's position below depends on the restored Object, and the
		// fighter's hit stop must be assigned after the Object's.
		this->Object::restoreFromBuffer(data);

		// The Object image's length is that of the frame just restored.
		auto block = static_cast<char *>(data) + this->Object::getBufferSize();
		CharacterImage::Aligned<CharacterImage::Fixed> image{block};
		auto &dat = image.fields;

		this->_inputBuffer = dat.inputBuffer;
		this->_timeSinceIdle = dat.timeSinceIdle;
		this->_guardBarTmp = dat.guardBarTmp;
		this->_grabInvul = dat.grabInvul;
		this->_supersUsed = dat.supersUsed;
		this->_skillsUsed = dat.skillsUsed;
		this->_odCooldown = dat.odCooldown;
		this->_blockStun = dat.blockStun;
		this->_jumpsUsed = dat.jumpsUsed;
		this->_airDashesUsed = dat.airDashesUsed;
		this->_airMovementUsed = dat.airMovementUsed;
		this->_comboCtr = dat.comboCtr;
		this->_totalDamage = dat.totalDamage;
		this->_guardCooldown = dat.guardCooldown;
		this->_guardBar = dat.guardBar;
		this->_guardRegenCd = dat.guardRegenCd;
		this->_neutralEffectTimer = dat.neutralEffectTimer;
		this->_matterEffectTimer = dat.matterEffectTimer;
		this->_spiritEffectTimer = dat.spiritEffectTimer;
		this->_voidEffectTimer = dat.voidEffectTimer;
		this->_matterInstallTimer = dat.matterInstallTimer;
		this->_spiritInstallTimer = dat.spiritInstallTimer;
		this->_voidInstallTimer = dat.voidInstallTimer;
		this->_stallingFactor = dat.stallingFactor;
		this->_regen = dat.regen;
		this->_mana = dat.mana;
		this->_prorate = dat.prorate;
		this->_ultimateUsed = dat.ultimateUsed;
		this->_counter = dat.counter;
		this->_jumpCanceled = dat.jumpCanceled;
		this->_hadUltimate = dat.hadUltimate;
		this->_atkDisabled = dat.atkDisabled;
		this->_inputDisabled = dat.inputDisabled;
		this->_hasJumped = dat.hasJumped;
		this->_restand = dat.restand;
		this->_justGotCorner = dat.justGotCorner;
		this->_normalTreeFlag = dat.normalTreeFlag;
		this->_limitEffects = dat.limitEffects;
		this->_hitDuringMove = dat.hitDuringMove;
		this->_hardKD = dat.hardKD;
		this->_willGroundSlam = dat.willGroundSlam;
		this->_willWallSplat = dat.willWallSplat;
		this->_doubleGravity = dat.doubleGravity;
		// The fighter's copy of the hit stop wins over the Object's.
		this->_hitStop = dat.hitStop;
		this->_specialInputs = dat.specialInputs;
		for (size_t i = 0; i < this->_limit.size(); i++)
			this->_limit[i] = dat.limit[i];
		// Objects are linked again by resolveSubObjects once every object is restored.
		for (size_t i = 0; i < this->_subobjects.size(); i++) {
			// Until the link is made, the slot has an id but no object. A save taken in that state
			// would write 0 for it, since _writeFixedFields masks ids by their object.
			this->_subobjects[i].first = dat.subObjects[i];
			this->_subobjects[i].second.reset();
		}

		// The counts come from the fixed part, while the tail bytes are read straight from the
		// block.
		auto trailer = CharacterImage::readTails(block, dat, this->_lastInputs, this->_replayData, this->_usedMoves);

		this->_odCooldownTotal = trailer.odCooldownTotal;
		this->_forcedCounterHit = trailer.forcedCounterHit;
		if constexpr (Logger::writes(Logger::Level::Verbose))
			game->logger.verbose("Restored Character @" + BlockDump::address(block));
	}

	// The Object part's return value is the offset of the fighter's block in both images. Its 0
	// passes through, so a failure there also ends this dump.
	size_t Character::printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const
	{
		auto base = this->Object::printDifference(msgStart, data1, data2, startOffset);

		return CharacterImage::printDifference(msgStart, data1, data2, startOffset, base);
	}

	// Chains like the difference dump, but passes dataSize on to both parts so that each can check
	// its own extent.
	size_t Character::printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const
	{
		auto base = this->Object::printContent(msgStart, data, startOffset, dataSize);

		return CharacterImage::printContent(msgStart, data, startOffset, dataSize, base);
	}
}
