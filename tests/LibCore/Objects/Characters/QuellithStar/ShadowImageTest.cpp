/*
 * Checks the byte image a shadow writes and the log text made from it. A shadow is given known
 * values and copied to a buffer, whose bytes are compared, dumped, or restored into a freshly
 * built shadow. The layout is the Object part, then nine bytes of Shadow, then two more for the
 * void shadow; offsets come from the getBufferSize of each level. The dump tests collect their
 * lines with linesOf, which closes the log context, so the logging must be done before it.
 */
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "ShadowFixture.hpp"

using namespace Emberlattice;
using TestUtils::PlainShadow;
using TestUtils::shadowBlocks;
using TestUtils::VoidProbe;
using Probe = TestUtils::ShadowProbe<PlainShadow>;

namespace
{
	class ShadowImageTest : public TestUtils::ShadowFixture {
	protected:
		std::unique_ptr<Probe> plain()
		{
			return this->make(shadowBlocks(), 50, this->owner);
		}

		template<typename P>
		static std::vector<char> image(const P &shadow)
		{
			std::vector<char> bytes(shadow.getBufferSize());

			shadow.copyToBuffer(bytes.data());
			return bytes;
		}

		template<typename P>
		static void fill(P &shadow)
		{
			shadow._boxSize = 12;
			shadow._ownerKilled = true;
			shadow._invincibleTime = 40;
			shadow._idleCounter = 120;
			shadow._loopInfo = {2, 1};
		}

	};
}

TEST_F(ShadowImageTest, TheBlockHoldsItsFieldsInOrder)
{
	auto shadow = this->plain();

	fill(*shadow);

	auto bytes = image(*shadow);
	unsigned base = shadow->Object::getBufferSize();

	ASSERT_EQ(bytes.size(), base + 9);
	// Box size 12 takes four bytes, low byte first; then come one byte each for owner kill,
	// invincibility 40 (0x28), idle counter 120 (0x78) and the two loop values: 4 + 1 + 1 + 1 + 2
	// = 9.
	EXPECT_EQ(std::vector<char>(bytes.begin() + base, bytes.end()), (std::vector<char>{0x0C, 0, 0, 0, 1, 0x28, 0x78, 2, 1}));

	auto restored = this->plain();

	restored->restoreFromBuffer(bytes.data());
	EXPECT_EQ(restored->_boxSize, 12U);
	EXPECT_TRUE(restored->wasOwnerKilled());
	EXPECT_EQ(restored->_invincibleTime, 40U);
	EXPECT_EQ(restored->_idleCounter, 120);
	EXPECT_EQ(restored->_loopInfo, (std::pair<uint8_t, uint8_t>{2, 1}));
	EXPECT_EQ(image(*restored), bytes);
}

TEST_F(ShadowImageTest, InvincibilityTravelsInOneByte)
{
	auto shadow = this->plain();

	shadow->setInvincible(300);

	auto bytes = image(*shadow);
	unsigned base = shadow->Object::getBufferSize();

	// Offset 5 lies behind the four bytes of the box size and the owner flag. 300 does not fit in
	// a byte and wraps to 300 - 256 = 44, so a long invincibility comes back shorter.
	EXPECT_EQ(bytes[base + 5], 44);

	auto restored = this->plain();

	restored->restoreFromBuffer(bytes.data());
	EXPECT_EQ(restored->_invincibleTime, 44U);
}

TEST_F(ShadowImageTest, TheVoidBlockFollowsWithTheAttackAndAlpha)
{
	auto plain = this->plain();
	auto shadow = this->element<VoidProbe>();

	fill(*shadow);
	shadow->_attacking = true;
	shadow->setAlpha(135);

	auto bytes = image(*shadow);
	unsigned base = shadow->Shadow::getBufferSize();

	ASSERT_EQ(bytes.size(), plain->getBufferSize() + 2);
	// Where char is signed, 135 does not fit it, and without the cast the braces would make it a
	// narrowing error.
	EXPECT_EQ(std::vector<char>(bytes.begin() + base, bytes.end()), (std::vector<char>{1, static_cast<char>(135)}));

	auto restored = this->element<VoidProbe>();

	restored->restoreFromBuffer(bytes.data());
	EXPECT_TRUE(restored->_attacking);
	EXPECT_EQ(restored->alpha(), 135);
	// The tint keeps its colour; only the alpha travels.
	EXPECT_EQ(restored->_sprite.getColor(), sf::Color(103, 3, 61, 135));
	EXPECT_EQ(image(*restored), bytes);
}

TEST_F(ShadowImageTest, TheNeutralFadeStartsAgainAfterARestore)
{
	auto shadow = this->element<TestUtils::ShadowProbe<NeutralShadow>>();

	shadow->idle();
	shadow->_idleCounter = 120;
	shadow->setAlpha(40);

	auto bytes = image(*shadow);
	auto restored = this->element<TestUtils::ShadowProbe<NeutralShadow>>();

	restored->restoreFromBuffer(bytes.data());
	// The neutral shadow saves no alpha, so the new sprite keeps its 255 and the 40 is lost; the
	// next idle tick takes off 5.
	EXPECT_EQ(restored->alpha(), 255);
	restored->tick();
	EXPECT_EQ(restored->alpha(), 250);
}

TEST_F(ShadowImageTest, ContentDumpsEveryFieldOrRefusesAShortInput)
{
	auto shadow = this->element<VoidProbe>();

	fill(*shadow);
	shadow->setAlpha(90);

	auto bytes = image(*shadow);
	unsigned shadowEnd = shadow->Shadow::getBufferSize();
	unsigned base = shadowEnd - 9;
	unsigned size = bytes.size();

	TestUtils::markLog();
	EXPECT_EQ(shadow->printContent("c: ", bytes.data(), 0, size), size);
	// Two bytes short: the Shadow part is still dumped, then the void part finds its 2 bytes
	// missing and the result is 0.
	EXPECT_EQ(shadow->printContent("s: ", bytes.data(), 0, size - 2), 0U);
	// One byte short of the Shadow part: just its heading is logged, without fields.
	EXPECT_EQ(shadow->Shadow::printContent("t: ", bytes.data(), 0, shadowEnd - 1), 0U);

	auto lines = this->linesOf("hadow");
	auto overrun = [](unsigned bytes) { return "[WARN]: Object is " + std::to_string(bytes) + " bytes bigger than input"; };

	// Log order differs from byte order: invincibility, at offset 5 of the Shadow bytes, is
	// printed first.
	EXPECT_EQ(lines, (std::vector<std::string>{
		"[INFO]: Shadow @" + std::to_string(base),
		"[INFO]: c: Shadow::_invincibleTime: 40",
		"[INFO]: c: Shadow::_boxSize: 12",
		"[INFO]: c: Shadow::_loopInfo: {2,1}",
		"[INFO]: c: Shadow::_idleCounter: 120",
		"[INFO]: c: Shadow::_ownerKilled: true",
		"[INFO]: VoidShadow @" + std::to_string(shadowEnd),
		"[INFO]: c: VoidShadow::_attacking: 0",
		"[INFO]: c: VoidShadow::_alpha: 90",
		"[INFO]: Shadow @" + std::to_string(base),
		"[INFO]: s: Shadow::_invincibleTime: 40",
		"[INFO]: s: Shadow::_boxSize: 12",
		"[INFO]: s: Shadow::_loopInfo: {2,1}",
		"[INFO]: s: Shadow::_idleCounter: 120",
		"[INFO]: s: Shadow::_ownerKilled: true",
		"[INFO]: VoidShadow @" + std::to_string(shadowEnd),
		"[INFO]: Shadow @" + std::to_string(base),
	}));

	// The warnings do not contain the filter word, so they are sought in the whole log; substr(8)
	// drops the leading "[WARN]: ".
	auto all = TestUtils::readLines(this->context.dir.file("test.log"));

	EXPECT_EQ(TestUtils::countLines(all, overrun(2).substr(8)), 1);
	EXPECT_EQ(TestUtils::countLines(all, overrun(1).substr(8)), 1);
	EXPECT_EQ(TestUtils::countLines(all, "Invalid input frame"), 2);
}

TEST_F(ShadowImageTest, DifferenceDumpsTheFieldsThatDiffer)
{
	auto shadow = this->element<VoidProbe>();

	fill(*shadow);

	auto a = image(*shadow);
	unsigned shadowEnd = shadow->Shadow::getBufferSize();
	unsigned base = shadowEnd - 9;

	struct Case {
		const char *name;
		void (*change)(VoidProbe &);
		std::vector<std::string> lines;
	};
	const Case cases[] = {
		{"loop count", [](VoidProbe &s) { s._loopInfo.second = 0; }, {"[FATAL]: d: Shadow::_loopInfo: {2,1} vs {2,0}"}},
		{"owner kill", [](VoidProbe &s) { s._ownerKilled = false; }, {"[FATAL]: d: Shadow::_ownerKilled: true vs false"}},
		{"the rest", [](VoidProbe &s) {
			s._invincibleTime = 41;
			s._boxSize = 3;
			s._idleCounter = 7;
			s._attacking = true;
			s.setAlpha(0);
		}, {
			"[FATAL]: d: Shadow::_invincibleTime: 40 vs 41",
			"[FATAL]: d: Shadow::_boxSize: 12 vs 3",
			"[FATAL]: d: Shadow::_idleCounter: 120 vs 7",
			"[FATAL]: d: VoidShadow::_attacking: 0 vs 1",
			"[FATAL]: d: VoidShadow::_alpha: 255 vs 0",
		}},
	};
	std::vector<std::string> expected;

	TestUtils::markLog();
	for (auto &c : cases) {
		auto other = this->element<VoidProbe>();

		fill(*other);
		c.change(*other);

		auto b = image(*other);

		EXPECT_EQ(shadow->printDifference("d: ", a.data(), b.data(), 0), a.size()) << c.name;
		expected.push_back("[INFO]: Shadow @" + std::to_string(base));
		// A case with several lines must end with its two VoidShadow ones: of the five in the last
		// case, three go after the Shadow heading and two after the VoidShadow heading. One-line
		// cases concern Shadow alone.
		expected.insert(expected.end(), c.lines.begin(), c.lines.end() - (c.lines.size() > 1 ? 2 : 0));
		// This heading is expected even where nothing in the void part differs.
		expected.push_back("[INFO]: VoidShadow @" + std::to_string(shadowEnd));
		if (c.lines.size() > 1)
			expected.insert(expected.end(), c.lines.end() - 2, c.lines.end());
	}
	EXPECT_EQ(this->linesOf("hadow"), expected);
}
