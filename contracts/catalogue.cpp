#include "contracts/catalogue.h"

namespace contracts {

const std::array<OptionWidget, kOptionWidgetCount> kOptionWidgets = {{
    {"radio_allhp_1", 11},
    {"radio_allhp_2", 12},
    {"radio_allhp_3", 13},
    {"button_allatk", 19},
    {"radio_allatk_1", 21},
    {"radio_allatk_2", 22},
    {"radio_allatk_3", 23},
    {"button_allatk_2", 29},
    {"radio_allspeed_1", 31},
    {"radio_allspeed_2", 32},
    {"radio_allspeed_3", 33},
    {"button_allspeed", 39},
    {"radio_allspeed_4", 41},
    {"radio_allspeed_5", 43},
    {"radio_allspeed_6", 46},
    {"button_allspeed_2", 49},
    {"radio_allspeed_7", 51},
    {"radio_allspeed_8", 52},
    {"radio_allweakness_4", 54},
    {"button_allspeed_3", 59},
    {"radioButton", 65},
    {"battle_cancle", 69},
    {"radio_allspeed_9", 71},
    {"radio_allspeed_10", 73},
    {"radio_allspeed_11", 75},
    {"button_allspeed_4", 79},
    {"radio_allspeed_12", 82},
    {"button_allspeed_5", 89},
    {"radio_allspeed_16", 91},
    {"button_allspeed_7", 99},
    {"radio_allspeed_19", 101},
    {"radio_allspeed_20", 102},
    {"radio_allspeed_21", 103},
    {"button_allspeed_8", 109},
    {"radioButton_cantsleep", 121},
    {"button_cantsleepcancle", 129},
    {"radio_itemmakeuneasy", 132},
    {"button_itemmakeuneasycancle", 139},
    {"radio_allspeed_25", 140},
    {"radio_allspeed_26", 141},
    {"radio_allspeed_27", 142},
    {"button_allspeed_10", 149},
    {"radio_allspeed_28", 151},
    {"radio_allspeed_29", 152},
    {"button_allspeed_11", 159},
    {"radio_allspeed_31", 161},
    {"radio_allspeed_32", 162},
    {"radio_allspeed_33", 163},
    {"radio_blind_5", 165},
    {"button_allspeed_12", 169},
    {"radioButton_allrain", 172},
    {"button_allraincancle", 179},
    {"radio_allspeed_34", 181},
    {"radio_allspeed_35", 182},
    {"radio_allspeed_36", 183},
    {"button_allspeed_13", 189},
    {"radio_allspeed_37", 191},
    {"radio_allspeed_38", 192},
    {"button_allspeed_14", 199},
    {"radio_allspeed_39", 201},
    {"radio_allspeed_40", 202},
    {"radio_allspeed_41", 203},
    {"button_allspeed_15", 209},
    {"radio_cantinwater", 211},
    {"button_cantinwatercancle", 219},
    {"radio_diedimprove_2", 232},
    {"radio_diedimprove_3", 233},
    {"button_diedimprovecancle", 239},
    {"checkBox", kEternalNight},
    {"checkBox_2", kHardcore},
    {"checkBox_3", kNoItemLoss},
}};

const OptionWidget *findOption(int code)
{
    for (const OptionWidget &w : kOptionWidgets) {
        if (w.code == code)
            return &w;
    }
    return nullptr;
}

}  // namespace contracts
