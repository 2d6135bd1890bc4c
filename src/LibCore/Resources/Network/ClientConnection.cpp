/*
 * Plays the joining side of a match connection: it greets the host, then follows it between
 * character select and battle. A peer starts in state 3 and is greeted on each update; its reply
 * leads to an init request, and the host's acceptance moves it to state 1 and makes it the
 * opponent. From then on, menu switches and game starts from that opponent drive the scenes.
 * _currentMenu and _opponentMenu record where both sides are, and most answers carry the pair, so
 * lost or repeated packets can be recognised.
 */
#include "LibCore/Resources/Network/ClientConnection.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		bool inMatch(unsigned menu)
		{
			return menu == 2 || menu == 4;
		}

		// Maps both ids of a place to the higher one: 1 and 3 give 3, 2 and 4 give 4. This lets
		// two menus be compared without regard to which of the two ids a side reports.
		unsigned loadingId(unsigned menu)
		{
			return menu < 3 ? menu + 2 : menu;
		}
	}

	ClientConnection::ClientConnection(const std::string &playerName, std::unique_ptr<DatagramSocket> socket) :
		Connection(std::move(socket))
	{
		this->_names.second = playerName;
		this->_onlyKnownPeers = true;
	}

	ClientConnection::~ClientConnection() = default;

	// The peer is added before _terminated is cleared, because an update that finds no peers ends
	// the connection.
	void ClientConnection::connect(sf::IpAddress address, unsigned short port)
	{
		if (game)
			game->logger.info("Connecting to " + address.toString() + " on port " + std::to_string(port));
		this->_remotes.emplace_back(*this, address, port).state = 3;
		this->_checksums.clear();

		std::lock_guard<std::mutex> lock{this->_mutex};

		this->_terminated = false;
	}

	void ClientConnection::update()
	{
		if (this->_terminated)
			return;
		Connection::update();
		// The base's update can leave the list empty, and without a host there is nothing left to
		// wait for.
		if (this->_remotes.empty()) {
			this->terminate();
			return;
		}
		for (auto &peer : this->_remotes) {
			// The greeting is repeated on every update until the peer leaves state 3, which makes
			// up for lost packets.
			if (peer.state != 3)
				continue;

			PacketHello hello{VERSION, peer.ip.toInteger(), peer.port};

			this->_send(peer, &hello, sizeof(hello));
		}
	}

	// The state stays 3 here, so greetings go on and each reply sends another init request. That
	// repeats a lost request, and it is also why several acceptances can arrive.
	void ClientConnection::_handlePacket(Remote &remote, PacketOlleh &, size_t size)
	{
		if (size != sizeof(PacketOlleh))
			return this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_OLLEH, size);
		if (remote.state != 3)
			return this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_OLLEH, size);

		// The field keeps a final zero byte: a longer name is cut.
		auto name = this->_names.second.substr(0, MAX_NAME_LENGTH);
		PacketInitRequest request{name.c_str(), VERSION, false};

		this->_send(remote, &request, sizeof(request));
	}

	void ClientConnection::_handlePacket(Remote &remote, PacketRedirect &, size_t size)
	{
		this->_sendError(remote, ERROR_NOT_IMPLEMENTED, OPCODE_REDIRECT, size);
	}

	void ClientConnection::_handlePacket(Remote &remote, PacketPunch &, size_t size)
	{
		this->_sendError(remote, ERROR_NOT_IMPLEMENTED, OPCODE_PUNCH, size);
	}

	void ClientConnection::_handlePacket(Remote &remote, PacketInitRequest &, size_t size)
	{
		this->_sendError(remote, ERROR_NOT_IMPLEMENTED, OPCODE_INIT_REQUEST, size);
	}

	void ClientConnection::_handlePacket(Remote &remote, PacketInitSuccess &packet, size_t size)
	{
		if (remote.state == 0)
			return this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_INIT_SUCCESS, size);
		if (size != sizeof(PacketInitSuccess))
			return this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_INIT_SUCCESS, size);
		// A late copy (the host answers every request) must not restart the select in the middle of a match.
		bool accepted = remote.state == 1 && &remote == this->_opponent;

		if (!accepted && this->_currentMenu != 1 && this->_currentMenu != 3) {
			auto args = new CharSelectArguments();

			// State 1 stops the greetings, and with _opponent it marks later copies as already
			// accepted.
			remote.state = 1;
			this->_opponent = &remote;
			this->_currentMenu = 3;
			this->_opponentMenu = 3;
			this->_names.first = textField(packet.playerName);
			this->nextGame();
			// The scene gets a weak pointer, so it does not keep the connection alive.
			args->connection = this->weak_from_this();
			this->_switchScene("client_char_select", args);
		}

		// Sent for repeated acceptances too, as the host may have missed the earlier answer. After
		// the first acceptance it carries 3 and 3.
		PacketMenuSwitch answer{this->_currentMenu, this->_opponentMenu};

		this->_send(remote, &answer, sizeof(answer));
	}

	// After update 7, an update 5 is dropped while a repeated 7 is applied again. A delay above
	// MAX_DELAY leaves the current one in place; MAX_DELAY itself is accepted.
	void ClientConnection::_handlePacket(Remote &remote, PacketDelayUpdate &packet, size_t size)
	{
		if (&remote != this->_opponent)
			return this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_DELAY_UPDATE, size);
		if (size != sizeof(PacketDelayUpdate))
			return this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_DELAY_UPDATE, size);
		if (packet.delay > MAX_DELAY) {
			if (game && this->_peerLine(remote, Logger::Level::Warn))
				game->logger.warn("Ignoring an input delay of " + std::to_string(packet.delay) + " frames");
			return;
		}
		// Numbered updates never go back to an older one; 0 comes from a host that numbers none.
		if (packet.frameId != 0) {
			if (packet.frameId < this->_delayUpdateId)
				return;
			this->_delayUpdateId = packet.frameId;
		}
		this->_delay = packet.delay;
	}

	void ClientConnection::_handlePacket(Remote &remote, PacketMenuSwitch &packet, size_t size)
	{
		if (&remote != this->_opponent)
			return this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_MENU_SWITCH, size);
		if (size != sizeof(PacketMenuSwitch))
			return this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_MENU_SWITCH, size);

		unsigned menu = packet.menuId;

		// opmenuId is where the host believes this side is; if that is out of date, it is told the
		// real pair.
		if (this->_currentMenu != packet.opmenuId) {
			PacketMenuSwitch answer{this->_currentMenu, this->_opponentMenu};

			this->_send(remote, &answer, sizeof(answer));
		}
		// A late or repeated copy from before the match: the host did not know we were in it. Following it
		// would leave the match for a select the host is not in, and set the game counters apart.
		if (inMatch(this->_currentMenu) && !inMatch(menu) && !inMatch(packet.opmenuId))
			return;
		this->_opponentMenu = menu;
		// Only the menu is noted: entering a match needs the seed and characters, which come with
		// the game start packet.
		if (inMatch(menu))
			return;
		// Already in the same place. In menu 3, a host menu of 1 matches through 1 + 2 and a host
		// menu of 3 matches directly; in menu 4, a host menu of 1 matches neither and is followed.
		if (loadingId(this->_currentMenu) == menu + 2 || loadingId(this->_currentMenu) == menu)
			return;

		PacketMenuSwitch follow{menu + 2, menu};

		this->_send(remote, &follow, sizeof(follow));
		if (menu == 1 || menu == 3) {
			// Read before _currentMenu is overwritten, since restore depends on whether this side
			// comes out of a match.
			unsigned previous = this->_currentMenu;
			auto args = new CharSelectArguments();

			this->_currentMenu = 3;
			this->nextGame();
			args->connection = this->weak_from_this();
			args->startParams = this->_startParams;
			args->restore = inMatch(previous);
			this->_switchScene("client_char_select", args);
		}
	}

	void ClientConnection::_handlePacket(Remote &remote, PacketState &, size_t size)
	{
		this->_sendError(remote, ERROR_NOT_IMPLEMENTED, OPCODE_STATE, size);
	}

	void ClientConnection::_handlePacket(Remote &remote, PacketReplay &, size_t size)
	{
		this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_REPLAY, size);
	}

	void ClientConnection::_handlePacket(Remote &remote, PacketGameStart &packet, size_t size)
	{
		if (&remote != this->_opponent)
			return this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_GAME_START, size);
		if (size != sizeof(PacketGameStart))
			return this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_GAME_START, size);

		GameStartParams params{packet.seed, packet.p1chr, packet.p1pal, packet.p2chr, packet.p2pal, packet.stage, packet.platformConfig};

		// A late copy of the start already played: the host has left that match (it brought us back), and
		// entering it again would set the game counters apart for good. Every new start has a fresh seed.
		if (!inMatch(this->_currentMenu) && this->_acceptedStart == params) {
			PacketMenuSwitch answer{this->_currentMenu, this->_opponentMenu};

			return this->_send(remote, &answer, sizeof(answer));
		}
		this->_opponentMenu = 4;
		// A repeated start during the match gets an answer only; building the scene or calling
		// nextGame again would count one match twice.
		if (inMatch(this->_currentMenu)) {
			PacketMenuSwitch answer{this->_currentMenu, 4};

			return this->_send(remote, &answer, sizeof(answer));
		}

		// Checked before _currentMenu and the stored parameters change, so a refused match is not
		// recorded as accepted. Without a callback the parameters are taken as they are.
		if (this->checkStartParams && !this->checkStartParams(params)) {
			if (game)
				game->logger.error("The host asked for a match this game cannot play");
			return this->_leave("The host's match settings are not available here.");
		}

		auto args = new InGameArguments();
		PacketMenuSwitch answer{4, 4};

		this->_currentMenu = 4;
		this->_startParams = params;
		// Kept to recognise late copies of this start after the match, while _startParams goes to
		// the next character select.
		this->_acceptedStart = params;
		args->connection = this->weak_from_this();
		args->startParams = params;
		args->currentScene = this->_currentScene();
		this->_send(remote, &answer, sizeof(answer));
		this->nextGame();
		this->_switchScene("client_in_game", args);
	}

	void ClientConnection::_handlePacket(Remote &remote, PacketGameQuit &, size_t size)
	{
		this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_GAME_QUIT, size);
	}
}
