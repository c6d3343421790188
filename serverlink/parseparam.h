// The parameter messages of the server: server_param, player_param,
// player_type and change_player_type.
#pragma once

class ParseParamV7 {
public:
    virtual ~ParseParamV7() = default;
    virtual void Parse_ServerParams(const char* body);
    virtual void Parse_PlayerParams(const char* body);
    // One heterogeneous player type into wm::playertypes; an id the server
    // did not announce is dropped with a diagnostic.
    virtual void Parse_PlayerTypes(const char* text);
    // A team-mate's new type; an opponent's change carries no type and
    // changes nothing, a type not announced is dropped with a diagnostic.
    virtual void Parse_PlayerTypeChange(const char* text);
};

class ParseParamV8 : public ParseParamV7 {
public:
    // Reads the body into ServerParam::instance() and derives the dependent values.
    void Parse_ServerParams(const char* body) override;
    // Reads the body into PlayerParam::instance() and takes its number of
    // player types for the table.
    void Parse_PlayerParams(const char* body) override;
    void Parse_PlayerTypes(const char* text) override;
};
