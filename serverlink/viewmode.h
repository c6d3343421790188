// The view modes of the player: the width and the quality of its view.
#pragma once

enum VIEWWIDTH { VW_Narrow = 0, VW_Normal = 1, VW_Wide = 2 };
enum VIEWQUALITY { VQ_High = 0, VQ_Low = 1 };
