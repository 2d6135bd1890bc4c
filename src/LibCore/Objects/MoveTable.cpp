/*
 * Gives a holder either a whole table or a view of one entry, and copies the frames of a shared
 * table only when a holder is about to change them. Lookups read the shared map directly;
 * operator[], erase and own pass through _own, which detaches the holder first. A holder without a
 * map reads one static empty map.
 */
#include <stdexcept>
#include "LibCore/Assert.hpp"
#include "LibCore/Objects/MoveTable.hpp"

namespace Emberlattice
{
	MoveTable::MoveTable(Map map) :
		_map(std::make_shared<Map>(std::move(map)))
	{
	}

	MoveTable::MoveTable(const Blocks &blocks) :
		_map(std::make_shared<Map>())
	{
		(*this->_map)[0] = blocks;
	}

	MoveTable::MoveTable(std::initializer_list<Blocks::value_type> blocks) :
		MoveTable(Blocks(blocks))
	{
	}

	MoveTable &MoveTable::operator=(Map map)
	{
		this->_map = std::make_shared<Map>(std::move(map));
		this->_view = false;
		return *this;
	}

	MoveTable::Map &MoveTable::_none()
	{
		static Map none;

		return none;
	}

	MoveTable::Map &MoveTable::_own()
	{
		if (this->_view) {
			// The entry's blocks are copied before _map is replaced, because _entry points into
			// the old table and this holder may be its last owner.
			auto own = std::make_shared<Map>();

			(*own)[0] = this->_entry->second;
			this->_map = std::move(own);
			this->_view = false;
		} else if (!this->_map)
			this->_map = std::make_shared<Map>();
		else if (this->_map.use_count() > 1)
			this->_map = std::make_shared<Map>(*this->_map);
		return *this->_map;
	}

	void MoveTable::_outOfRange()
	{
		throw std::out_of_range("map::at");
	}

	MoveTable MoveTable::entry(unsigned action) const
	{
		if (this->_view && action != 0)
			_outOfRange();

		auto found = this->_view ? this->_entry : this->_shared().find(action);

		if (found == this->_shared().end())
			_outOfRange();

		MoveTable view;

		// Sharing the table keeps found valid: the use count is now above 1, so a change made
		// through _own goes to a copy.
		view._map = this->_map;
		view._entry = found;
		view._view = true;
		return view;
	}

	bool MoveTable::shares(const MoveTable &other) const
	{
		return this->_map && this->_map == other._map;
	}

	size_t MoveTable::count(unsigned action) const
	{
		return this->find(action) != this->end();
	}

	bool MoveTable::contains(unsigned action) const
	{
		return this->count(action) != 0;
	}

	size_t MoveTable::size() const
	{
		return this->_view ? 1 : this->_shared().size();
	}

	bool MoveTable::empty() const
	{
		return this->size() == 0;
	}

	const MoveTable::Map &MoveTable::map() const
	{
		DEBUG_ASSERT(!this->_view);
		return this->_shared();
	}

	MoveTable::Blocks &MoveTable::operator[](unsigned action)
	{
		return this->_own()[action];
	}

	size_t MoveTable::erase(unsigned action)
	{
		return this->_own().erase(action);
	}

	MoveTable::Map &MoveTable::own()
	{
		return this->_own();
	}
}
