/*
 * Runs one end of an online match over datagrams, keeping a list of peers told apart by address
 * and port. update() reads a bounded number of datagrams, finds or adds the peer of each, copies
 * the bytes into the packet type its opcode names and passes that to an overload a subclass may
 * replace. During a match send() and timeSync() only queue numbered entries; receive() transmits
 * the oldest ones, which stay queued until the peer acknowledges them. nextGame() restarts the
 * numbering between matches. _mutex covers ending the connection and waiting on menus, _matchLock
 * the match callbacks and the time sync queue.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstring>
#include "LibCore/Resources/Network/Connection.hpp"
#include "LibCore/Resources/Network/UdpDatagramSocket.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		const sf::Time PEER_TIMEOUT = sf::seconds(10);

		// Lines of the per-frame packets go to the verbose level, which writes nothing: their texts are not built.
		bool isPerFramePacket(unsigned char opcode)
		{
			return opcode == OPCODE_GAME_FRAME || opcode == OPCODE_TIME_SYNC;
		}

		// The caller supplies the opening bracket and arrow and this closes it: "[>" becomes
		// "[>address:port] ".
		std::string peerText(const char *direction, const sf::IpAddress &ip, unsigned short port)
		{
			return direction + ip.toString() + ":" + std::to_string(port) + "] ";
		}

		// A copy of a packet structure from a datagram of any length: zero past its end.
		template<typename T>
		T copyOf(const unsigned char *data, size_t size)
		{
			// A 3-byte datagram read as a 12-byte structure leaves bytes 3 to 11 zero, and a
			// longer one is cut. The copy therefore looks complete either way, so handlers must
			// compare the size before relying on its fields.
			std::array<unsigned char, sizeof(T)> bytes{};

			std::memcpy(bytes.data(), data, std::min(size, sizeof(T)));
			return std::bit_cast<T>(bytes);
		}

		// Time since the first call, from a monotonic clock, so changing the system time cannot
		// make peers time out.
		sf::Time steadyNow()
		{
			static const auto start = std::chrono::steady_clock::now();

			return sf::microseconds(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
		}

		// The peer whose datagram this thread handles: the lines of its replies go through its budget. Other
		// threads (the loading thread's sends) never handle one.
		thread_local const Connection::Remote *handling = nullptr;

		// Marks the peer handled for a scope, however it is left.
		struct HandlingScope {
			explicit HandlingScope(const Connection::Remote &peer) { handling = &peer; }
			// Goes back to null rather than to the previous peer, so these scopes must not be
			// nested.
			~HandlingScope() { handling = nullptr; }
			HandlingScope(const HandlingScope &) = delete;
			HandlingScope &operator=(const HandlingScope &) = delete;
		};

		// The oldest entries of a queue that fit one datagram.
		template<typename Entry>
		std::list<Entry> oldest(const std::list<Entry> &queue, std::size_t count)
		{
			// The count is clamped first, as advancing past the end of a list is undefined: asking
			// 10 of a queue of 3 gives 3. The result is a copy, and the queue keeps its entries
			// until they are acknowledged.
			auto end = queue.begin();

			std::advance(end, std::min(count, queue.size()));
			return {queue.begin(), end};
		}
	}

	// Keeps a pointer to the time source, not a copy. The source must outlive the clock, and
	// replacing the connection's source changes what its existing peer clocks read.
	Connection::PeerClock::PeerClock(const TimeSource &source) :
		_source(&source),
		_start((*_source)())
	{
	}

	sf::Time Connection::PeerClock::restart()
	{
		// The clock is read once, so the interval returned ends exactly where the next begins.
		// Started at 3 s and restarted at 5 s, it returns 2 s and counts on from 5 s.
		auto now = (*this->_source)();

		return now - std::exchange(this->_start, now);
	}

	sf::Time Connection::PeerClock::getElapsedTime() const
	{
		return (*this->_source)() - this->_start;
	}

	Connection::Remote::Remote(Connection &connection, const sf::IpAddress &ip, unsigned short port) :
		connection(connection),
		ip(ip),
		port(port),
		lastMessage(connection._timeSource),
		errorReplies(MAX_ERRORS_PER_SECOND, connection._timeSource()),
		logLines(MAX_LOG_LINES_PER_SECOND, connection._timeSource())
	{
	}

	// Dropping a peer from the list is what says goodbye to it, so the connection and its socket
	// must still exist here. State -1 marks a peer that has already quit and gets no answer; one
	// that merely timed out is still told.
	Connection::Remote::~Remote()
	{
		if (this->state == -1)
			return;

		PacketQuit quit;

		this->connection._send(*this, &quit, sizeof(quit));
		this->state = -1;
	}

	Connection::Connection(std::unique_ptr<DatagramSocket> socket) :
		_socket(socket ? std::move(socket) : std::make_unique<UdpDatagramSocket>()),
		_timeSource(steadyNow)
	{
	}

	Connection::~Connection()
	{
		this->_shutDown();
	}

	// A thread inside waitForOpponent() uses the mutex, the condition and the peers, so none of
	// them may go away before the count of waiters is back to zero.
	void Connection::_shutDown()
	{
		std::unique_lock<std::mutex> lock{this->_mutex};

		// A loading thread may still be waiting on us; it returns as soon as it sees the flag.
		this->_terminated = true;
		this->_waitingChanged.notify_all();
		this->_waitingChanged.wait(lock, [this]{ return this->_waiting == 0; });
		lock.unlock();
		// The peers say goodbye while the socket still exists.
		this->_opponent = nullptr;
		this->_remotes.clear();
	}

	// Best set before any peer exists: clocks already started hold a time from the old source and
	// would subtract it from times of the new one.
	void Connection::setTimeSource(TimeSource source)
	{
		this->_timeSource = std::move(source);
	}

	unsigned short Connection::getLocalPort() const
	{
		return this->_socket->getLocalPort();
	}

	// The packet must start with the common Packet header, since its opcode is read for the log.
	void Connection::_send(Remote &remote, const void *packet, uint32_t size)
	{
		auto head = static_cast<const Packet *>(packet);

		// Only the log line is subject to the budget; the packet goes out regardless. Lines sent
		// outside the handling of this peer's datagram are not counted against it.
		if (game && !isPerFramePacket(head->opcode) && (handling != &remote || this->_peerLine(remote, Logger::Level::Debug)))
			game->logger.debug(peerText("[>", remote.ip, remote.port) + head->toString());
		this->_socket->send(packet, size, remote.ip, remote.port);
	}

	void Connection::_sendToOpponent(const void *packet, uint32_t size)
	{
		if (this->_opponent)
			this->_send(*this->_opponent, packet, size);
	}

	// Each peer has its own budget of error replies. Past it the error is dropped silently, so a
	// stream of bad datagrams does not draw an equal stream of answers.
	void Connection::_sendError(Remote &remote, unsigned code, Opcode opcode, size_t size)
	{
		if (!remote.errorReplies.take(this->_timeSource()))
			return;

		PacketError error{code, opcode, size};

		this->_send(remote, &error, sizeof(error));
	}

	bool Connection::_peerLine(Remote &remote, Logger::Level level)
	{
		auto now = this->_timeSource();

		// The count of lines refused earlier is written before this line is decided on, so it
		// appears in the log ahead of the lines that follow the gap.
		this->_reportLeftOut(remote, remote.logLines.takeRefused(now));
		if (remote.logLines.take(now))
			return true;
		remote.leftOutLevel = std::max(remote.leftOutLevel, level);
		return false;
	}

	void Connection::_reportLeftOut(Remote &remote, unsigned count)
	{
		auto level = std::exchange(remote.leftOutLevel, Logger::Level::Debug);

		if (count && game)
			game->logger.log(level, peerText("[<", remote.ip, remote.port) + std::to_string(count) + " more lines left out");
	}

	// Takes args over from the caller, who must not use them afterwards: with no game running they
	// are deleted here.
	void Connection::_switchScene(const std::string &name, SceneArguments *args)
	{
		if (game)
			game->sceneMgr.switchScene(name, args);
		else
			delete args;
	}

	IScene *Connection::_currentScene()
	{
		return game ? game->sceneMgr.getCurrentScene().second : nullptr;
	}

	// Terminating destroys every peer, so a caller must return at once without touching any Remote
	// it was holding.
	void Connection::_leave(const std::string &message)
	{
		auto args = new TitleScreenArguments();

		args->message = message;
		this->_switchScene("title_screen", args);
		this->terminate();
	}

	// Removes peers that quit or stayed silent for the whole timeout; a silence of exactly 10
	// seconds already counts. Returns false when the lost peer was the opponent, in which case the
	// connection has been terminated and the list is empty.
	bool Connection::_sweep()
	{
		for (auto it = this->_remotes.begin(); it != this->_remotes.end(); ) {
			if (it->state != -1 && it->lastMessage.getElapsedTime() < PEER_TIMEOUT) {
				++it;
				continue;
			}
			if (&*it == this->_opponent) {
				this->_leave("Connection lost.");
				return false;
			}
			// The peer is about to go, so whatever count of left-out lines remains has to be
			// written now.
			this->_reportLeftOut(*it, it->logLines.takeAllRefused());
			if (this->onDisconnect)
				this->onDisconnect(*it);
			// The callback may have changed the list: remove by address and start over.
			auto &peer = *it;

			this->_remotes.remove_if([&peer](const Remote &r){ return &r == &peer; });
			it = this->_remotes.begin();
		}
		return true;
	}

	// Returns the peer of this endpoint, adding it if new. Null means the datagram is to be
	// ignored: either only known peers are accepted, or the list is full and nobody in it may be
	// evicted.
	Connection::Remote *Connection::_peerFor(const sf::IpAddress &address, unsigned short port)
	{
		auto it = std::find_if(this->_remotes.begin(), this->_remotes.end(), [&](const Remote &r){
			return r.ip == address && r.port == port;
		});

		if (it != this->_remotes.end())
			return &*it;
		if (this->_onlyKnownPeers)
			return nullptr;
		if (this->_remotes.size() >= MAX_PEERS) {
			// Room is made by the longest-silent newcomer; players and the host being joined stay.
			auto victim = this->_remotes.end();

			// With newcomers silent for 2, 7 and 4 seconds the second is chosen; on a tie the one
			// earlier in the list goes.
			for (auto peer = this->_remotes.begin(); peer != this->_remotes.end(); ++peer)
				if (peer->state == 0 && &*peer != this->_opponent && (victim == this->_remotes.end() ||
					peer->lastMessage.getElapsedTime() > victim->lastMessage.getElapsedTime()))
					victim = peer;
			if (victim == this->_remotes.end())
				return nullptr;
			this->_reportLeftOut(*victim, victim->logLines.takeAllRefused());
			if (this->onDisconnect)
				this->onDisconnect(*victim);
			this->_remotes.erase(victim);
		}
		// A list never moves its elements, so pointers such as _opponent stay valid while other
		// peers come and go.
		return &this->_remotes.emplace_back(*this, address, port);
	}

	// Carries out a termination that requestTerminate() only flagged, so that the peers are torn
	// down on the thread that runs update().
	bool Connection::_terminatedNow()
	{
		if (this->_terminateRequested)
			this->terminate();
		return this->_terminated;
	}

	void Connection::update()
	{
		if (this->_terminatedNow())
			return;
		// A peer gone quiet after a flood still gets the count of its lines left out.
		for (auto &peer : this->_remotes)
			this->_reportLeftOut(peer, peer.logLines.takeRefused(this->_timeSource()));
		// The cap keeps a flood of datagrams from holding up the frame; what is left waits in the
		// socket for the next update.
		for (unsigned count = 0; count < MAX_DATAGRAMS_PER_UPDATE; count++) {
			unsigned char buffer[RECV_BUFFER_SIZE];
			sf::IpAddress address = sf::IpAddress::Any;
			unsigned short port = 10800;
			std::size_t received = 0;
			auto status = this->_socket->receive(buffer, RECV_BUFFER_SIZE, received, address, port);

			// Done before the status is looked at, so timeouts are noticed even when nothing
			// arrives, and before a peer is looked up, so the pointer found below is not removed
			// by it. A non-opponent that speaks again after its timeout is dropped first and then
			// added as a newcomer.
			if (!this->_sweep())
				return;
			if (status == sf::Socket::NotReady)
				return;
			if (status != sf::Socket::Done) {
				if (game)
					game->logger.error("[<" + address.toString() + ":" + std::to_string(port) + "] Error receiving packet " + std::to_string(status));
				return;
			}
			// No opcode, nothing to answer.
			if (received == 0)
				continue;

			auto peer = this->_peerFor(address, port);

			if (!peer)
				continue;
			try {
				Packet head{static_cast<Opcode>(buffer[0])};

				HandlingScope scope{*peer};

				// The view points into the buffer of this loop pass, so it is emptied again on
				// both the normal and the exception path. Handlers that need it later must copy.
				this->_datagram = {buffer, received};
				this->_handlePacket(*peer, head, received);
				this->_datagram = {};
			} catch (ErrorPacketException &e) {
				this->_datagram = {};
				if (game && this->_peerLine(*peer, Logger::Level::Error))
					game->logger.error(peerText("[<", peer->ip, peer->port) + "Peer responded with " + e.packet.toString());
				// The callback draws on the same budget as the log lines, so an error that finds
				// it used up does not reach onError.
				if (this->onError && this->_peerLine(*peer, Logger::Level::Error))
					this->onError(*peer, e.packet);
			}
		}
	}

	// First stage for every datagram: the head gives only the opcode, and the body is taken from
	// _datagram.
	void Connection::_handlePacket(Remote &remote, Packet &packet, size_t size)
	{
		// Any datagram counts as a sign of life, even one that is refused further down.
		remote.lastMessage.restart();
		// The bytes below are read from the stored datagram up to this size, so a call whose size
		// does not match it goes no further.
		if (this->_datagram.size() != size)
			return;
		if (game && !isPerFramePacket(packet.opcode) && this->_peerLine(remote, Logger::Level::Debug))
			game->logger.debug(peerText("[<", remote.ip, remote.port) + PacketReader{this->_datagram.data(), size}.toString());

		auto data = this->_datagram.data();

		// The type of the copy selects the overload, and the call is virtual, so ClientConnection
		// can take the packets that the versions here refuse. Size checks are left to each handler
		// because the copy hides a short datagram.
		switch (packet.opcode) {
		case OPCODE_HELLO: {
			auto typed = copyOf<PacketHello>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_OLLEH: {
			auto typed = copyOf<PacketOlleh>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_REDIRECT: {
			auto typed = copyOf<PacketRedirect>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_PUNCH: {
			auto typed = copyOf<PacketPunch>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_PING: {
			auto typed = copyOf<PacketPing>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_PONG: {
			auto typed = copyOf<PacketPong>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_GAME_START: {
			auto typed = copyOf<PacketGameStart>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_GAME_FRAME: {
			auto typed = copyOf<PacketGameFrame>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_INIT_REQUEST: {
			auto typed = copyOf<PacketInitRequest>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_INIT_SUCCESS: {
			auto typed = copyOf<PacketInitSuccess>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_ERROR: {
			auto typed = copyOf<PacketError>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_DELAY_UPDATE: {
			auto typed = copyOf<PacketDelayUpdate>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_MENU_SWITCH: {
			auto typed = copyOf<PacketMenuSwitch>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_SYNC_TEST: {
			auto typed = copyOf<PacketSyncTest>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_STATE: {
			auto typed = copyOf<PacketState>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_REPLAY: {
			auto typed = copyOf<PacketReplay>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_QUIT: {
			auto typed = copyOf<PacketQuit>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_GAME_QUIT: {
			auto typed = copyOf<PacketGameQuit>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_DESYNC_DETECTED: {
			auto typed = copyOf<PacketDesyncDetected>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		case OPCODE_TIME_SYNC: {
			auto typed = copyOf<PacketTimeSync>(data, size);

			return this->_handlePacket(remote, typed, size);
		}
		default:
			return this->_sendError(remote, ERROR_INVALID_OPCODE, packet.opcode, size);
		}
	}

	void Connection::_handlePacket(Remote &remote, PacketHello &packet, size_t size)
	{
		// The size comes first, as a short greeting would otherwise be judged on zero-filled
		// fields.
		if (size != sizeof(PacketHello))
			return this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_HELLO, size);
		// Only the address is compared, so changing the port does not get a peer off the list.
		if (std::find(this->_blacklist.begin(), this->_blacklist.end(), remote.ip.toString()) != this->_blacklist.end())
			return this->_sendError(remote, ERROR_BLACKLISTED, OPCODE_HELLO, size);
		if (packet.getMagic() != PacketHello::computeMagic(VERSION))
			return this->_sendError(remote, ERROR_VERSION_MISMATCH, OPCODE_HELLO, size);

		PacketOlleh olleh;

		this->_send(remote, &olleh, sizeof(olleh));
	}

	// Like the other handlers answering ERROR_NOT_IMPLEMENTED, this is the reply for a side that
	// has no use for the packet; a subclass overrides those it supports.
	void Connection::_handlePacket(Remote &remote, PacketOlleh &, size_t size)
	{
		this->_sendError(remote, ERROR_NOT_IMPLEMENTED, OPCODE_OLLEH, size);
	}

	void Connection::_handlePacket(Remote &remote, PacketRedirect &, size_t size)
	{
		this->_sendError(remote, ERROR_NOT_IMPLEMENTED, OPCODE_REDIRECT, size);
	}

	void Connection::_handlePacket(Remote &remote, PacketPunch &, size_t size)
	{
		this->_sendError(remote, ERROR_NOT_IMPLEMENTED, OPCODE_PUNCH, size);
	}

	void Connection::_handlePacket(Remote &remote, PacketPing &packet, size_t size)
	{
		if (size != sizeof(PacketPing))
			return this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_PING, size);

		// The sequence number is returned unchanged so the sender can tell which ping was
		// answered.
		PacketPong pong{packet.seqId};

		this->_send(remote, &pong, sizeof(pong));
	}

	void Connection::_handlePacket(Remote &, PacketPong &, size_t)
	{
		// No ping is ever outstanding.
	}

	void Connection::_handlePacket(Remote &remote, PacketGameFrame &, size_t size)
	{
		if (remote.state != 1)
			return this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_GAME_FRAME, size);
		// Parsed from the raw datagram because the number of inputs varies, which a fixed-size
		// copy cannot hold.
		auto frame = PacketReader{this->_datagram.data(), this->_datagram.size()}.readGameFrame();

		if (size <= 16 || !frame)
			return this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_GAME_FRAME, size);
		// Frame numbers restart with each match, so a late packet of the previous one would look
		// current. It is dropped whole, its acknowledgement included.
		if (frame->gameId != this->_gameId)
			return;
		// Packets repeat inputs not yet acknowledged, so only the next expected frame is taken, in
		// order and once. With frame 12 expected, a packet starting at 10 with four inputs has 10
		// and 11 skipped and 12 and 13 taken, leaving 14 expected. One starting at 15 yields
		// nothing until the gap is filled.
		for (uint64_t i = 0; i < frame->inputs.size(); i++) {
			if (frame->frameId + i != this->_expectedInputFrame)
				continue;
			this->_expectedInputFrame++;
			this->_receivedInputs.push_back(frame->inputs[i]);
			if (auto callback = this->_matchCallback(this->onInput))
				callback(remote, frame->frameId + i);
		}
		this->_ackInputs(frame->expecting);
	}

	void Connection::_ackInputs(unsigned expecting)
	{
		// Past the next frame to send means forged or stale: it acknowledges nothing.
		if (expecting > this->_nextInputFrame)
			return;
		// The peer names the first frame it still lacks, so everything before it has arrived: with
		// 5 to 9 queued, an expecting of 8 drops 5, 6 and 7.
		while (!this->_sendQueue.empty() && this->_sendQueue.front().first < expecting)
			this->_sendQueue.pop_front();
	}

	void Connection::_handlePacket(Remote &remote, PacketInitRequest &, size_t size)
	{
		this->_sendError(remote, ERROR_NOT_IMPLEMENTED, OPCODE_INIT_REQUEST, size);
	}

	void Connection::_handlePacket(Remote &remote, PacketInitSuccess &, size_t size)
	{
		this->_sendError(remote, ERROR_NOT_IMPLEMENTED, OPCODE_INIT_SUCCESS, size);
	}

	void Connection::_handlePacket(Remote &remote, PacketError &packet, size_t size)
	{
		if (size != sizeof(PacketError))
			return this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_ERROR, size);
		// Caught in update(), which logs it and calls onError. A well-formed error is never
		// answered, so two sides cannot keep sending errors back and forth.
		throw ErrorPacketException(packet);
	}

	void Connection::_handlePacket(Remote &remote, PacketDelayUpdate &, size_t size)
	{
		this->_sendError(remote, ERROR_NOT_IMPLEMENTED, OPCODE_DELAY_UPDATE, size);
	}

	void Connection::_handlePacket(Remote &remote, PacketMenuSwitch &, size_t size)
	{
		this->_sendError(remote, ERROR_NOT_IMPLEMENTED, OPCODE_MENU_SWITCH, size);
	}

	void Connection::_handlePacket(Remote &remote, PacketSyncTest &packet, size_t size)
	{
		if (size != sizeof(PacketSyncTest))
			return this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_SYNC_TEST, size);
		if (&remote != this->_opponent)
			return this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_SYNC_TEST, size);

		// Packed fields are copied out before anything takes them by reference.
		unsigned frame = packet.frameId;
		unsigned theirs = packet.stateChecksum;
		auto it = this->_checksums.find(frame);

		// A late report of the match just left would speak for the next one.
		if (this->_currentMenu == 2 || this->_currentMenu == 4)
			this->_peerCheckedFrame = std::max(this->_peerCheckedFrame, frame);

		// Without a checksum of our own for the frame there is nothing to compare yet; our later
		// report of it gives the peer the chance to do so.
		if (it == this->_checksums.end() || it->second == theirs)
			return;

		PacketDesyncDetected desync{it->second, theirs, frame};

		this->_send(remote, &desync, sizeof(desync));
		// The peer is told of each mismatching report, but the callback runs once per frame. The
		// set is shared with the PacketDesyncDetected handler, so a desync noticed by both sides
		// is still raised once here.
		if (!this->_desyncFrames.insert(frame).second)
			return;
		if (auto callback = this->_matchCallback(this->onDesync))
			callback(remote, frame, it->second, theirs);
	}

	void Connection::_handlePacket(Remote &remote, PacketState &, size_t size)
	{
		this->_sendError(remote, ERROR_NOT_IMPLEMENTED, OPCODE_STATE, size);
	}

	void Connection::_handlePacket(Remote &remote, PacketReplay &, size_t size)
	{
		this->_sendError(remote, ERROR_NOT_IMPLEMENTED, OPCODE_REPLAY, size);
	}

	void Connection::_handlePacket(Remote &remote, PacketQuit &, size_t size)
	{
		// Returns straight away because leaving destroys the remote. The size is not looked at
		// first: a quit of the wrong length still counts.
		if (&remote == this->_opponent)
			return this->_leave("Your opponent left.");
		// The next sweep removes the peer, and this state keeps its destructor from sending a
		// goodbye back.
		remote.state = -1;
		if (size != sizeof(PacketQuit))
			this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_QUIT, size);
	}

	void Connection::_handlePacket(Remote &remote, PacketGameStart &, size_t size)
	{
		this->_sendError(remote, ERROR_NOT_IMPLEMENTED, OPCODE_GAME_START, size);
	}

	void Connection::_handlePacket(Remote &remote, PacketGameQuit &, size_t size)
	{
		this->_sendError(remote, ERROR_NOT_IMPLEMENTED, OPCODE_GAME_QUIT, size);
	}

	void Connection::_handlePacket(Remote &remote, PacketDesyncDetected &packet, size_t size)
	{
		if (size != sizeof(PacketDesyncDetected))
			return this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_DESYNC_DETECTED, size);
		if (&remote != this->_opponent)
			return this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_DESYNC_DETECTED, size);
		unsigned frame = packet.frameId;

		// Only frames reported in the current match are accepted, as nextGame() empties the map.
		if (!this->_checksums.contains(frame))
			return;
		if (!this->_desyncFrames.insert(frame).second)
			return;
		// What the peer received is our checksum and what it computed is its own, so the callback
		// gets ours first and theirs second, as in the PacketSyncTest handler.
		if (auto callback = this->_matchCallback(this->onDesync))
			callback(remote, frame, packet.receivedChecksum, packet.computedChecksum);
	}

	void Connection::_handlePacket(Remote &remote, PacketTimeSync &, size_t size)
	{
		if (remote.state != 1)
			return this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_TIME_SYNC, size);
		auto sync = PacketReader{this->_datagram.data(), this->_datagram.size()}.readTimeSync();

		if (size <= 12 || !sync)
			return this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_TIME_SYNC, size);
		// Same rule as for inputs: repeated samples are skipped, and a gap stops progress until
		// the missing frame is sent again.
		for (uint64_t i = 0; i < sync->diffs.size(); i++) {
			if (sync->frameId + i != this->_expectedDiffFrame)
				continue;
			this->_expectedDiffFrame++;
			if (auto callback = this->_matchCallback(this->onTimeSync))
				callback(remote, sync->frameId + i, sync->diffs[i]);
		}
		this->_ackTimeSync(sync->expecting);
	}

	void Connection::_ackTimeSync(unsigned expecting)
	{
		std::lock_guard<std::mutex> lock{this->_matchLock};

		if (expecting > this->_nextDiffFrame)
			return;
		while (!this->_timeSyncQueue.empty() && this->_timeSyncQueue.front().first < expecting)
			this->_timeSyncQueue.pop_front();
	}

	// Hands over the inputs that arrived since the last call and sends ours. As unacknowledged
	// entries go out again on each call, a lost datagram is made good by a later one without any
	// timer; it must therefore be called regularly during a match.
	std::list<PacketInput> Connection::receive()
	{
		std::list<PacketInput> received;

		received.swap(this->_receivedInputs);
		if (!this->_opponent)
			return received;
		if (!this->_sendQueue.empty()) {
			auto inputs = oldest(this->_sendQueue, MAX_FRAME_INPUTS);
			// The next frame we expect travels along and serves as the acknowledgement of the
			// peer's inputs.
			auto packet = PacketGameFrame::create(inputs, this->_expectedInputFrame, this->_gameId);

			this->_send(*this->_opponent, packet.get(), packet->getSize());
		}
		std::list<std::pair<unsigned, long long>> diffs;
		{
			// The entries are copied under the lock and sent after it is released, so timeSync()
			// on another thread does not wait for the socket.
			std::lock_guard<std::mutex> lock{this->_matchLock};

			diffs = oldest(this->_timeSyncQueue, MAX_TIME_SYNC_ENTRIES);
		}
		if (!diffs.empty()) {
			auto packet = PacketTimeSync::create(diffs, this->_expectedDiffFrame);

			this->_send(*this->_opponent, packet.get(), packet->getSize());
		}
		return received;
	}

	// Only queues the input; it leaves with the next receive(). Frames are numbered without gaps,
	// which is what lets an acknowledgement simply pop from the front.
	bool Connection::send(const InputStruct &inputs)
	{
		this->_sendQueue.emplace_back(this->_nextInputFrame, toPacketInput(inputs));
		this->_nextInputFrame++;
		return true;
	}

	void Connection::timeSync(long long diff, unsigned frame)
	{
		std::lock_guard<std::mutex> lock{this->_matchLock};

		// Only the first frame number travels, so a gap would shift every later sample onto the wrong frame.
		if (frame < this->_nextDiffFrame)
			return;
		// With 5 as the next frame, a sample for frame 8 first queues zeros for 5, 6 and 7, then
		// the sample itself, and makes 9 the next. A sample for 7 coming after that is ignored.
		while (this->_nextDiffFrame < frame)
			this->_timeSyncQueue.emplace_back(this->_nextDiffFrame++, 0);
		this->_timeSyncQueue.emplace_back(frame, diff);
		this->_nextDiffFrame = frame + 1;
	}

	void Connection::setMatchCallbacks(
		std::function<void (Remote &, unsigned)> input,
		std::function<void (Remote &, unsigned, long long)> timeSync,
		std::function<void (Remote &, unsigned, unsigned, unsigned)> desync
	)
	{
		std::lock_guard<std::mutex> lock{this->_matchLock};

		// The swap leaves the old callbacks in the arguments, destroyed once the lock is gone.
		std::swap(this->onInput, input);
		std::swap(this->onTimeSync, timeSync);
		std::swap(this->onDesync, desync);
	}

	void Connection::wrapDesyncCallback(const std::function<DesyncCallback (DesyncCallback)> &wrap)
	{
		// Declared before the lock so that it is destroyed after it: the old callback ends up
		// here, and its destructor then runs with the lock released.
		DesyncCallback replaced;
		std::lock_guard<std::mutex> lock{this->_matchLock};

		// wrap runs with _matchLock held, so it must not call anything that takes that lock, such
		// as timeSync() or setMatchCallbacks().
		replaced = wrap(this->onDesync);
		std::swap(this->onDesync, replaced);
	}

	// Queue and counter are reset under one lock, so timeSync() cannot see an emptied queue with
	// the old frame number.
	void Connection::_clearTimeSync()
	{
		std::lock_guard<std::mutex> lock{this->_matchLock};

		this->_timeSyncQueue.clear();
		this->_nextDiffFrame = 0;
	}

	void Connection::reportChecksum(unsigned checksum, unsigned frame)
	{
		PacketSyncTest packet{checksum, frame};

		// Stored before sending, so that the peer's answer about this frame finds it.
		this->_checksums[frame] = checksum;
		this->_sendToOpponent(&packet, sizeof(packet));
	}

	void Connection::nextGame()
	{
		// All frame counters go back to 0 below, so the new id is what separates this match's
		// input packets from late ones of the last.
		this->_gameId++;
		this->_receivedInputs.clear();
		this->_sendQueue.clear();
		this->_clearTimeSync();
		this->_nextInputFrame = 0;
		this->_expectedInputFrame = 0;
		this->_expectedDiffFrame = 0;
		this->_checksums.clear();
		this->_desyncFrames.clear();
		this->_peerCheckedFrame = 0;
		this->_flushRemoteInputs();
	}

	unsigned Connection::getPeerCheckedFrame() const
	{
		return this->_peerCheckedFrame;
	}

	void Connection::updateDelay(unsigned delay)
	{
		this->_delay = delay;
		// Four copies of one numbered update, since any single datagram may be lost; the number is
		// raised once per call, not per copy.
		this->_sendDelay(4);
	}

	void Connection::_sendDelay(unsigned copies)
	{
		// Numbered, so a late copy of an older delay cannot undo a newer one on the other side.
		PacketDelayUpdate packet{this->_delay, ++this->_delayUpdateId};

		for (unsigned i = 0; i < copies; i++)
			this->_sendToOpponent(&packet, sizeof(packet));
	}


	unsigned Connection::getCurrentDelay() const
	{
		return this->_delay;
	}

	const std::pair<std::string, std::string> &Connection::getNames() const
	{
		return this->_names;
	}

	// A requested termination already counts, although the peers remain until the next update()
	// carries it out.
	bool Connection::isTerminated() const
	{
		return this->_terminated || this->_terminateRequested;
	}

	void Connection::notifySwitchMenu()
	{
		std::lock_guard<std::mutex> lock{this->_mutex};

		if (this->_terminated || this->_terminateRequested)
			return;
		// Menu 3 goes back to 1 and 4 to 2, while lower values stay as they are.
		if (this->_currentMenu > 2)
			this->_currentMenu -= 2;

		PacketMenuSwitch packet{this->_currentMenu, this->_opponentMenu};

		this->_sendToOpponent(&packet, sizeof(packet));
	}

	// Blocks until the opponent's menu equals ours or the connection ends. It belongs on a loading
	// thread: the peer's packets are handled by update(), which has to keep running meanwhile.
	void Connection::waitForOpponent()
	{
		PacketMenuSwitch packet{this->_currentMenu, this->_opponentMenu};
		std::unique_lock<std::mutex> lock{this->_mutex};

		this->_waiting++;
		auto ended = [this]{ return this->_terminated || this->_terminateRequested; };

		// The menu is announced at once and again every 20 passes of 5 ms, about every 100 ms, in
		// case a copy is lost. The wait wakes early only for an ending; a changed opponent menu is
		// noticed when the 5 ms run out.
		for (unsigned pass = 0; this->_opponentMenu != this->_currentMenu && !ended(); pass++) {
			if (pass % 20 == 0)
				this->_sendToOpponent(&packet, sizeof(packet));
			// Woken at once by terminate, by a terminate request and by the destructor.
			this->_waitingChanged.wait_for(lock, std::chrono::milliseconds(5), ended);
		}
		// Still under the lock, so _shutDown() cannot see zero waiters and move on before the
		// notification is done.
		this->_waiting--;
		this->_waitingChanged.notify_all();
	}

	// Takes _mutex, which is not recursive, so it must not be called with that lock held. All
	// Remote references are dead once it returns.
	void Connection::terminate()
	{
		std::lock_guard<std::mutex> lock{this->_mutex};
		PacketQuit quit;

		this->_terminated = true;
		this->_terminateRequested = false;
		this->_sendQueue.clear();
		{
			// Taken while _mutex is held, so code holding _matchLock must not go on to take
			// _mutex, or the two could deadlock.
			std::lock_guard<std::mutex> matchLock{this->_matchLock};

			this->_timeSyncQueue.clear();
		}
		this->_nextInputFrame = 0;
		this->_expectedInputFrame = 0;
		for (auto &peer : this->_remotes) {
			this->_reportLeftOut(peer, peer.logLines.takeAllRefused());
			this->_send(peer, &quit, sizeof(quit));
		}
		this->_remotes.clear();
		this->_opponent = nullptr;
		this->_waitingChanged.notify_all();
	}

	// Only raises a flag and wakes waiting threads, so a thread other than the one running
	// update() can ask for the end without touching the peers.
	void Connection::requestTerminate()
	{
		std::lock_guard<std::mutex> lock{this->_mutex};

		// terminate() has already cleared the flag; raising it again would leave a request behind
		// for a connection that has ended.
		if (this->_terminated)
			return;
		this->_terminateRequested = true;
		this->_waitingChanged.notify_all();
	}

	// Sends one notice to the opponent and changes no state on this side.
	void Connection::quitGame()
	{
		PacketGameQuit packet;

		this->_sendToOpponent(&packet, sizeof(packet));
	}
}
