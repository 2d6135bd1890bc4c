/*
 * Checks the start-up test of the random generator, first with the real generator and then with
 * Deviant, which falsifies one chosen draw. The parameter picks that draw: 0 to 9 are compared raw
 * and 10 to 14 after scaling to 0..20. Each failure must quote the exact comparison and both
 * values.
 */
#include <cstdint>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Game/GameMain.hpp"
#include "LibCore/ContextFixture.hpp"

using Emberlattice::checkGeneratorSequence;
using TestUtils::thrownText;

namespace
{
	/// A generator that gives the reference draws of each seeding, except one draw made wrong.
	class Deviant {
	private:
		std::vector<uint32_t> _reference = {2357136044U, 2546248239U, 3071714933U, 3626093760U, 2588848963U};
		unsigned _wrongDraw;
		unsigned _draws = 0;
		size_t _sinceSeed = 0;

	public:
		uint32_t wrongValue = 0;

		explicit Deviant(unsigned wrongDraw) : _wrongDraw(wrongDraw) {}

		// The seed value is ignored and the reference starts over. _draws keeps counting, so a
		// wrong draw can lie in any of the rounds.
		void seed(unsigned) { this->_sinceSeed = 0; }

		uint32_t draw()
		{
			// at() throws on a sixth draw without a new seeding.
			uint32_t value = this->_reference.at(this->_sinceSeed++);

			// Far enough from the reference that the scaled draw moves as well.
			if (this->_draws++ == this->_wrongDraw) {
				// Flipping the top bit moves the value by half the range. 2357136044 becomes
				// 209652396, which scales to 0 instead of 10.
				value ^= 0x80000000U;
				this->wrongValue = value;
			}
			return value;
		}
	};

	class SelfTestDeviation : public testing::TestWithParam<unsigned> {};
}

TEST(SelfTest, ReferenceGeneratorPassesAndIsLeftAfterFiveDraws)
{
	TestUtils::Context context;

	// Moves the generator away from seed 0 and five draws, so the state checked below must come
	// from the self-test.
	Emberlattice::game->battleRandom.seed(1234);
	Emberlattice::game->battleRandom();
	EXPECT_NO_THROW(Emberlattice::checkCompilationEnv());

	auto state = Emberlattice::game->battleRandom.serialize();

	EXPECT_EQ(state.seed, 0U);
	EXPECT_EQ(state.count, 5U);
}

TEST_P(SelfTestDeviation, AnyWrongDrawFailsWithTheEqualityText)
{
	unsigned wrong = GetParam();
	Deviant generator{wrong};
	std::string text = thrownText([&generator] {
		checkGeneratorSequence([&generator](unsigned s) { generator.seed(s); }, [&generator] { return generator.draw(); });
	});
	const char *rawLiterals[] = {"2357136044UL", "2546248239UL", "3071714933UL", "3626093760UL", "2588848963UL"};
	const char *scaledLiterals[] = {"10UL", "11UL", "14UL", "16UL", "12UL"};
	const unsigned scaledValues[] = {10, 11, 14, 16, 12};
	std::string expression;
	std::string values;

	if (wrong < 10) {
		std::string literal = rawLiterals[wrong % 5];

		expression = "Debug Assertion game->battleRandom() == " + literal + " failed in ";
		// wrongValue is set only once the sequence has run. The message prints numbers without the
		// UL suffix, so its two characters are cut off.
		values = ": " + std::to_string(generator.wrongValue) + " != " + literal.substr(0, literal.size() - 2);
	} else {
		// The product needs 64 bits, since 20 times a 32-bit draw can overflow 32.
		uint64_t scaled = 20ULL * generator.wrongValue / 4294967295ULL;

		expression = "Debug Assertion random_distrib(game->battleRandom, 0, 20) == " + std::string(scaledLiterals[wrong - 10]) + " failed in ";
		values = ": " + std::to_string(scaled) + " != " + std::to_string(scaledValues[wrong - 10]);
	}
	EXPECT_EQ(text.rfind(expression, 0), 0U) << text;
	EXPECT_NE(text.find(" in void checkCompilationEnv()" + values), std::string::npos) << text;
	EXPECT_TRUE(TestUtils::endsWith(text, values)) << text;
}

// Range leaves out its end, so the draws are 0 to 14.
INSTANTIATE_TEST_SUITE_P(EachOfTheFifteenChecks, SelfTestDeviation, testing::Range(0U, 15U));
