#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Platform.hpp"
#include "LibCore/Resources/Battle/BattleData.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/StateImage/Block.hpp"
#include "LibCore/StateImage/Dump.hpp"

namespace Emberlattice
{
	namespace
	{
		enum class Order {
			CONTENT,
			DIFFERENCE
		};

		std::string label(const std::string &name, Order order)
		{
			return "BattleManager::" + name + (order == Order::DIFFERENCE ? " differs: " : ": ");
		}

		/// Calls row(label, field of a, field of b) for every header field in dump order. The two orders
		/// place _limitAnimTimer apart and name it apart; the right record lists spirit before matter.
		template<typename Row>
		void forEachHeaderField(const BattleManager::Data &a, const BattleManager::Data &b, Row &&row, Order order)
		{
			using Data = BattleManager::Data;
			using Hud = BattleManager::HUDDataPacked;
			auto field = [&](const char *name, auto member) { row(label(name, order), a.*member, b.*member); };
			auto limitAnimTimer = [&] {
				row(label(order == Order::DIFFERENCE ? "limitAnimTimer" : "_limitAnimTimer", order), a._limitAnimTimer, b._limitAnimTimer);
			};
			auto hud = [&](const std::string &side, Hud Data::*record, bool spiritFirst) {
				// The right record's fields lie off their alignment in the header: walk aligned copies.
				StateImage::Aligned<Hud> x{&(a.*record)};
				StateImage::Aligned<Hud> y{&(b.*record)};
				auto hudField = [&](const char *name, auto member) {
					row(label(side + "." + name, order), x.fields.*member, y.fields.*member);
				};

				hudField("comboCtr", &Hud::comboCtr);
				hudField("hitCtr", &Hud::hitCtr);
				hudField("neutralLimit", &Hud::neutralLimit);
				hudField("voidLimit", &Hud::voidLimit);
				if (spiritFirst)
					hudField("spiritLimit", &Hud::spiritLimit);
				hudField("matterLimit", &Hud::matterLimit);
				if (!spiritFirst)
					hudField("spiritLimit", &Hud::spiritLimit);
				hudField("totalDamage", &Hud::totalDamage);
				hudField("proration", &Hud::proration);
				hudField("score", &Hud::score);
			};

			field("random", &Data::random);
			field("_currentFrame", &Data::_currentFrame);
			if (order == Order::CONTENT)
				limitAnimTimer();
			field("ended", &Data::ended);
			field("lastObjectId", &Data::lastObjectId);
			hud("leftHUDData", &Data::leftHUDData, false);
			hud("rightHUDData", &Data::rightHUDData, true);
			field("currentRound", &Data::currentRound);
			field("roundStartTimer", &Data::roundStartTimer);
			field("roundEndTimer", &Data::roundEndTimer);
			if (order == Order::DIFFERENCE)
				limitAnimTimer();
			field("nbObjects", &Data::nbObjects);
		}

		/// Whether the header lies inside an input of size bytes; reports it otherwise.
		bool headerFits(size_t size)
		{
			if (size >= sizeof(BattleManager::Data))
				return true;
			game->logger.warn("Manager is " + std::to_string(sizeof(BattleManager::Data) - size) + " bytes bigger than input");
			return false;
		}

		/// Whether width bytes of a record header at pos lie inside an input of size bytes; warns otherwise.
		bool recordFits(size_t pos, size_t width, size_t size)
		{
			if (pos + width <= size)
				return true;
			game->logger.warn("Next object header is " + std::to_string(pos + width - size) + " bytes bigger than input");
			return false;
		}

		void invalidInput()
		{
			game->logger.fatal("Invalid input frame");
		}

		std::string objectName(uint32_t index)
		{
			return "BattleManager::object[" + std::to_string(index) + "]";
		}

		std::string platformPrefix(size_t index)
		{
			return "BattleManager::platform[" + std::to_string(index) + "]: ";
		}

		bool knownClass(unsigned classId)
		{
			return classId <= BattleRecord::CLASS_SUBOBJECT;
		}

		/// A record header as one image holds it.
		struct Record {
			uint32_t objectId;
			uint8_t classId;
			uint8_t owner = 0;
			uint32_t subObjectId = 0;

			Record(const char *image, size_t pos) :
				objectId(StateImage::read<uint32_t>(image, pos + BattleRecord::OBJECT_ID)),
				classId(StateImage::read<uint8_t>(image, pos + BattleRecord::CLASS))
			{
			}

			void readSubObject(const char *image, size_t pos)
			{
				this->owner = StateImage::read<uint8_t>(image, pos + BattleRecord::OWNER);
				this->subObjectId = StateImage::read<uint32_t>(image, pos + BattleRecord::SUBOBJECT_ID);
			}
		};
	}

	void BattleManager::logDifference(void *data1, size_t size1, void *data2, size_t size2)
	{
		auto image1 = static_cast<char *>(data1);
		auto image2 = static_cast<char *>(data2);
		bool headers = size1 >= sizeof(Data) && size2 >= sizeof(Data);
		StateImage::DifferenceLines lines{""};

		if (headers) {
			StateImage::Aligned<Data> a{image1};
			StateImage::Aligned<Data> b{image2};

			forEachHeaderField(a.fields, b.fields, lines, Order::DIFFERENCE);
		}
		// Past the header the layouts of images of different sizes no longer line up.
		if (size1 != size2) {
			lines("BattleManager::size differs: ", size1, size2);
			return;
		}
		if (!headers) {
			headerFits(size1);
			return invalidInput();
		}

		StateImage::Aligned<Data> a{image1};
		StateImage::Aligned<Data> b{image2};
		size_t size = size1;
		size_t pos = sizeof(Data);
		auto length = this->_leftCharacter->printDifference("Player1: ", image1 + pos, image2 + pos, static_cast<unsigned>(pos));

		if (length == 0)
			return;
		pos += length;
		length = this->_rightCharacter->printDifference("Player2: ", image1 + pos, image2 + pos, static_cast<unsigned>(pos));
		if (length == 0)
			return;
		pos += length;
		if (a.fields.nbObjects != b.fields.nbObjects)
			return;
		for (uint32_t i = 0; i < a.fields.nbObjects; i++) {
			auto name = objectName(i);

			if (!recordFits(pos, BattleRecord::HEADER_SIZE, size))
				return invalidInput();

			Record first{image1, pos};
			Record second{image2, pos};

			lines(name + "::objectId differs: ", first.objectId, second.objectId);
			if (first.classId != second.classId)
				return lines(name + "::class differs: ", first.classId, second.classId);
			if (!knownClass(first.classId))
				return game->logger.fatal(name + "::class invalid: " + std::to_string(first.classId));
			if (first.classId == BattleRecord::CLASS_SUBOBJECT) {
				if (!recordFits(pos, BattleRecord::SUBOBJECT_HEADER_SIZE, size))
					return invalidInput();
				first.readSubObject(image1, pos);
				second.readSubObject(image2, pos);
				lines(name + "::owner differs: ", first.owner, second.owner);
				lines(name + "::subobjectId differs: ", first.subObjectId, second.subObjectId);
			}

			auto interpreter = BattleRecord::makeObject(first.classId, [&] {
				auto &owner = first.owner == 0 ? *this->_leftCharacter : *this->_rightCharacter;

				return owner._spawnSubObject(*this, first.subObjectId, false).second;
			});
			auto body = pos + BattleRecord::headerSize(first.classId);

			length = interpreter->printDifference((name + ": ").c_str(), image1 + body, image2 + body, static_cast<unsigned>(body));
			if (length == 0)
				return;
			pos = body + length;
		}
		for (size_t i = 0; i < this->_nbPlatform; i++) {
			length = this->_platforms[i]->printDifference(platformPrefix(i).c_str(), image1 + pos, image2 + pos, static_cast<unsigned>(pos));
			if (length == 0)
				return;
			pos += length;
		}
	}

	void BattleManager::printContent(void *data, size_t size)
	{
		auto image = static_cast<char *>(data);
		bool header = headerFits(size);

		if (!header)
			return invalidInput();

		StateImage::Aligned<Data> dat{image};
		StateImage::ContentLines lines{""};

		forEachHeaderField(dat.fields, dat.fields, lines, Order::CONTENT);

		size_t pos = sizeof(Data);
		auto length = this->_leftCharacter->printContent("Player1: ", image + pos, static_cast<unsigned>(pos), size);

		if (length == 0)
			return;
		pos += length;
		length = this->_rightCharacter->printContent("Player2: ", image + pos, static_cast<unsigned>(pos), size);
		if (length == 0)
			return;
		pos += length;
		for (uint32_t i = 0; i < dat.fields.nbObjects; i++) {
			auto name = objectName(i);

			if (!recordFits(pos, BattleRecord::HEADER_SIZE, size))
				return invalidInput();

			Record record{image, pos};

			lines(name + "::objectId: ", record.objectId, record.objectId);
			lines(name + "::class: ", record.classId, record.classId);
			if (record.classId == BattleRecord::CLASS_SUBOBJECT) {
				if (!recordFits(pos, BattleRecord::SUBOBJECT_HEADER_SIZE, size))
					return invalidInput();
				record.readSubObject(image, pos);
				lines(name + "::owner: ", record.owner, record.owner);
				lines(name + "::subobjectId: ", record.subObjectId, record.subObjectId);
			} else if (!knownClass(record.classId))
				return game->logger.fatal(name + "::class invalid: " + std::to_string(record.classId));

			auto interpreter = BattleRecord::makeObject(record.classId, [&] {
				auto &owner = record.owner == 0 ? *this->_leftCharacter : *this->_rightCharacter;

				return owner._spawnSubObject(*this, record.subObjectId, false).second;
			});
			auto body = pos + BattleRecord::headerSize(record.classId);

			length = interpreter->printContent((name + ": ").c_str(), image + body, static_cast<unsigned>(body), size);
			if (length == 0)
				return;
			pos = body + length;
		}
		for (size_t i = 0; i < this->_nbPlatform; i++) {
			length = this->_platforms[i]->printContent(platformPrefix(i).c_str(), image + pos, static_cast<unsigned>(pos), size);
			if (length == 0)
				return;
			pos += length;
		}
	}
}
