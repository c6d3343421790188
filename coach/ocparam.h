#pragma once

#include <ostream>
#include <string>

#include "simserver/paramreader.h"

// The coach's keys: built-in defaults, then the files named by "-file" in order,
// then the command line.
class CoachParam : public ParamReader {
public:
    // The one instance, created on the first call.
    static CoachParam& instance();
    // Reads the parameter files and the command line into the instance.
    static CoachParam& init(int argc, const char* const* argv);

    ~CoachParam() override;

    void getOptions(const int& argc, const char* const* argv) override;
    void writeConfig(std::ostream& out) override;
    void setDefaults();

    std::string act_file_name;
    std::string mat_file_name;
    std::string log_file_name;
    double CoachVersion = 0.0;
    std::string team_name;
    std::string host;
    int port = 0;
    bool init_change_player_type = false;
    bool eavesdrop = false;
    bool init_team_graphic = false;
    bool training = false;
    int do_offclient = 0;
    bool do_act_log = false;
    bool do_mat_log = false;

protected:
    // Sets built for tests construct their own.
    CoachParam();

private:
    void createMaps();
};
