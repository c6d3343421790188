// Players of the world model. PlayerType is one heterogeneous player type.
// Until the player objects are built, Player and MySelf hold only their type
// and what the perception writes into them; their updates do nothing.
#pragma once

class PlayerType {
public:
    PlayerType() { SetDefaultType(); }

    // The server's default type from the server parameters.
    void SetDefaultType();
    // Copies entry type of wm::playertypes; a type outside 0 to 6 changes nothing.
    void CopyType(int type);
    // Kickable area and the speed limit from the values held.
    void Derive();

    float player_speed_max = 0;
    float stamina_inc_max = 0;
    float player_decay = 0;
    float inertia_moment = 0;
    float dash_power_rate = 0;
    float player_size = 0;
    float kickable_margin = 0;
    float kick_rand = 0;
    float extra_stamina = 0;
    float effort_max = 0;
    float effort_min = 0;
    float kickable_area = 0;
};

class Player : public PlayerType {
public:
    virtual ~Player() = default;
    virtual void ChangeType(int type) { CopyType(type); }
    void update(int /*t*/) {}
    void TimeShift() {}
};

class MySelf : public Player {
public:
    // The cycle in which the next see is expected.
    int NextSightCycle = 0;
};
