/*
 * Runs the host's side of a match: it binds the port, admits one opponent, lets spectators in once
 * a game has started, and keeps the opponent in the same menu as the host. An accepted
 * INIT_REQUEST sets _opponent and opens character select; startGame then stores the match
 * parameters and moves both sides into the match. Datagrams can be lost, so each update compares
 * _currentMenu with _opponentMenu, the last menu the opponent reported, and sends again while they
 * differ. Packets the host has no use for are answered with an error.
 */
#include "LibCore/Resources/Network/ServerConnection.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	ServerConnection::ServerConnection(const std::string &playerName, std::unique_ptr<DatagramSocket> socket) :
		Connection(std::move(socket))
	{
		this->_names.first = playerName;
	}

	ServerConnection::~ServerConnection()
	{
		// The goodbyes leave from the bound port: a QUIT from another port would not be taken for the host's.
		this->_shutDown();
		this->_socket->unbind();
	}

	void ServerConnection::host(unsigned short port, sf::IpAddress address)
	{
		if (game)
			game->logger.info("Hosting on port " + std::to_string(port));
		this->_checksums.clear();
		if (this->_socket->bind(port, address) != sf::Socket::Done) {
			if (game)
				game->logger.error("Failed to bind port.");
			return;
		}

		// Reached only with the port bound: after a failed bind _terminated keeps its earlier
		// value.
		std::lock_guard<std::mutex> lock{this->_mutex};

		this->_terminated = false;
	}

	// Reads _startParams, so they must be set before. _checkOpponentState calls this again on each
	// update while the host is in a match and the opponent is not, which makes up for a lost
	// GAME_START.
	void ServerConnection::_sendGameStart()
	{
		PacketGameStart packet{
			this->_startParams.seed,
			this->_startParams.p1chr, this->_startParams.p1pal,
			this->_startParams.p2chr, this->_startParams.p2pal,
			this->_startParams.stage, this->_startParams.platformConfig
		};

		// The delay goes first every time: the match starts with the same delay on both sides
		// even when every earlier DELAY_UPDATE was lost.
		this->_sendDelay(1);
		this->_sendToOpponent(&packet, sizeof(packet));
	}

	void ServerConnection::startGame(unsigned seed, unsigned p1chr, unsigned p1pal, unsigned p2chr, unsigned p2pal, unsigned stage, unsigned platformConfig)
	{
		// Stored before the two calls below, which both read them: one for the packet, the other
		// for the scene's arguments.
		this->_startParams = {seed, p1chr, p1pal, p2chr, p2pal, stage, platformConfig};
		this->_sendGameStart();
		this->switchMenu(2, false);
	}

	void ServerConnection::switchToChrLoadingScreen()
	{
		auto args = new CharSelectArguments();

		// With fresh false, switchMenu opens no scene for menu 1, so the one opened below, which
		// restores the last parameters, is the only one.
		this->switchMenu(1, false);
		this->nextGame();
		args->connection = this->weak_from_this();
		args->startParams = this->_startParams;
		args->restore = true;
		this->_switchScene("server_char_select", args);
	}

	void ServerConnection::switchMenu(unsigned menu, bool fresh)
	{
		// Queued inputs, checksums and frame counters belong to the match being left; the next one
		// counts its frames from 0 again.
		this->_clearTimeSync();
		this->_sendQueue.clear();
		this->_checksums.clear();
		this->_nextInputFrame = 0;
		this->_expectedDiffFrame = 0;
		if (menu == 1 && fresh) {
			auto args = new CharSelectArguments();

			this->nextGame();
			args->connection = this->weak_from_this();
			this->_switchScene("server_char_select", args);
		}
		if (menu == 2) {
			auto args = new InGameArguments();

			this->nextGame();
			args->connection = this->weak_from_this();
			args->startParams = this->_startParams;
			args->currentScene = this->_currentScene();
			this->_switchScene("server_in_game", args);
		}
		// The argument and the id sent to the peer differ: 1 becomes 3 and 2 becomes 4, while 3
		// and above stay as they are.
		this->_currentMenu = menu < 3 ? menu + 2 : menu;

		PacketMenuSwitch packet{this->_currentMenu, this->_opponentMenu};

		// Three copies, as any of them may be lost; if all are, _checkOpponentState goes on
		// sending while the menus differ.
		for (int i = 0; i < 3; i++)
			this->_sendToOpponent(&packet, sizeof(packet));
	}

	void ServerConnection::_checkOpponentState()
	{
		if (this->_terminatedNow())
			return;
		if (this->_currentMenu != this->_opponentMenu) {
			bool hostInMatch = this->_currentMenu == 2 || this->_currentMenu == 4;
			bool opponentInMatch = this->_opponentMenu == 2 || this->_opponentMenu == 4;

			// A MENU_SWITCH carries no match parameters, so an opponent still outside the match
			// needs GAME_START. With the host at 4 and the opponent at 3 it gets GAME_START; with
			// the host at 3 and the opponent at 4, a MENU_SWITCH.
			if (hostInMatch && !opponentInMatch)
				this->_sendGameStart();
			else {
				PacketMenuSwitch packet{this->_currentMenu, this->_opponentMenu};

				this->_sendToOpponent(&packet, sizeof(packet));
			}
		}
		// The base's update is named in full: a plain update() would come back here without end.
		Connection::update();
	}

	void ServerConnection::update()
	{
		this->_checkOpponentState();
	}

	void ServerConnection::_handlePacket(Remote &remote, PacketOlleh &, size_t size)
	{
		this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_OLLEH, size);
	}

	void ServerConnection::_handlePacket(Remote &remote, PacketRedirect &, size_t size)
	{
		this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_REDIRECT, size);
	}

	void ServerConnection::_handlePacket(Remote &remote, PacketPunch &, size_t size)
	{
		this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_PUNCH, size);
	}

	void ServerConnection::_handlePacket(Remote &remote, PacketInitRequest &packet, size_t size)
	{
		// Checked before any field is read, since a shorter datagram would not fill the packet.
		if (size != sizeof(PacketInitRequest))
			return this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_INIT_REQUEST, size);

		bool spectator = packet.spectator != 0;

		// State 1 marks the accepted opponent, whose repeated request is answered again in case
		// the first INIT_SUCCESS was lost. Another player still has state 0 once _gameStarted is
		// set, and is refused.
		if (!spectator && this->_gameStarted && remote.state != 1)
			return this->_sendError(remote, ERROR_GAME_ALREADY_STARTED, OPCODE_INIT_REQUEST, size);
		if (spectator && !this->_gameStarted)
			return this->_sendError(remote, ERROR_GAME_NOT_STARTED, OPCODE_INIT_REQUEST, size);
		if (spectator && !this->spectatorsEnabled)
			return this->_sendError(remote, ERROR_SPECTATORS_DISABLED, OPCODE_INIT_REQUEST, size);

		PacketInitSuccess success{this->_names.first.c_str(), VERSION};

		this->_send(remote, &success, sizeof(success));
		this->_gameStarted = true;
		// A spectator's name would replace the opponent's on the host's screens.
		if (!spectator)
			this->_names.second = textField(packet.playerName);
		// A repeated request ends here, with its answer sent: going on would open character select
		// a second time.
		if (remote.state != 0)
			return;
		// Called for players and spectators alike, before a new player is made the opponent below.
		if (this->onConnection)
			this->onConnection(remote, packet);
		if (spectator)
			return;

		auto args = new CharSelectArguments();

		// Later handlers recognise the opponent by comparing addresses, so this Remote must stay
		// where it is for as long as the pointer is used.
		this->_opponent = &remote;
		this->_currentMenu = 3;
		remote.state = 1;
		this->nextGame();
		args->connection = this->weak_from_this();
		this->_switchScene("server_char_select", args);
	}

	void ServerConnection::_handlePacket(Remote &remote, PacketInitSuccess &, size_t size)
	{
		this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_INIT_SUCCESS, size);
	}

	void ServerConnection::_handlePacket(Remote &remote, PacketError &packet, size_t size)
	{
		if (size != sizeof(PacketError))
			return this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_ERROR, size);
		// The client got our MENU_SWITCH before our INIT_SUCCESS: say hello again.
		if (&remote == this->_opponent && packet.code == ERROR_UNEXPECTED_OPCODE &&
			packet.faultingOpcode == OPCODE_MENU_SWITCH && packet.faultingSize == sizeof(PacketMenuSwitch)) {
			PacketInitSuccess success{this->_names.first.c_str(), VERSION};

			return this->_send(remote, &success, sizeof(success));
		}
		// One of our OLLEHs to the player's repeated HELLOs came after it was in: refusing it is what the
		// player should do, so nothing failed (the received line shows it).
		if (&remote == this->_opponent && packet.code == ERROR_UNEXPECTED_OPCODE && packet.faultingOpcode == OPCODE_OLLEH)
			return;
		// Errors not handled above, and those from remotes other than the opponent, get the base
		// class's treatment.
		Connection::_handlePacket(remote, packet, size);
	}

	// The delay is the host's to send, in _sendGameStart, so it takes none from a peer.
	void ServerConnection::_handlePacket(Remote &remote, PacketDelayUpdate &, size_t size)
	{
		this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_DELAY_UPDATE, size);
	}

	void ServerConnection::_handlePacket(Remote &remote, PacketMenuSwitch &packet, size_t size)
	{
		if (&remote != this->_opponent)
			return this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_MENU_SWITCH, size);
		if (size != sizeof(PacketMenuSwitch))
			return this->_sendError(remote, ERROR_SIZE_MISMATCH, OPCODE_MENU_SWITCH, size);
		// opmenuId is the menu the opponent believes the host is in. Answering only when that is
		// out of date lets the exchange stop once both agree: with the host at 4, a packet saying
		// 3 is answered and one saying 4 is not.
		if (this->_currentMenu != packet.opmenuId) {
			PacketMenuSwitch answer{this->_currentMenu, this->_opponentMenu};

			this->_send(remote, &answer, sizeof(answer));
		}
		this->_opponentMenu = packet.menuId;
	}

	void ServerConnection::_handlePacket(Remote &remote, PacketState &, size_t size)
	{
		this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_STATE, size);
	}

	void ServerConnection::_handlePacket(Remote &remote, PacketReplay &, size_t size)
	{
		this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_REPLAY, size);
	}

	void ServerConnection::_handlePacket(Remote &remote, PacketGameStart &, size_t size)
	{
		this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_GAME_START, size);
	}

	void ServerConnection::_handlePacket(Remote &remote, PacketGameQuit &, size_t size)
	{
		// Only the opponent can leave the match; the same packet from a spectator is refused
		// before the menu is looked at.
		if (&remote != this->_opponent)
			return this->_sendError(remote, ERROR_UNEXPECTED_OPCODE, OPCODE_GAME_QUIT, size);
		if (this->_currentMenu == 2)
			this->switchMenu(1, true);
	}
}
