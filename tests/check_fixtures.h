// A branching skeleton with turned axis frames and a short motion, for the
// tests of the reference poses, the conversion check and the options.
#pragma once

#include <string>

namespace pellwick::test {

// root (position 1.5 2 -3) with lhip and spine; lhip has the only child
// lknee; spine has two children, neck and arm.
inline constexpr const char* kBranchingAsf = R"(:version 1.10
:name branching
:units
  mass 1.0
  length 0.45
  angle deg
:documentation
  test skeleton
:root
  order TX TY TZ RX RY RZ
  axis XYZ
  position 1.5 2 -3
  orientation 0 0 0
:bonedata
  begin
    id 1
    name lhip
    direction 0.6 0 0.8
    length 5
    axis 10 -20 30 XYZ
    dof rx ry rz
  end
  begin
    id 2
    name lknee
    direction 0 -1 0
    length 4
    axis 0 0 20 ZYX
    dof rx
  end
  begin
    id 3
    name spine
    direction 0 1 0
    length 2
    axis 5 0 -15 YZX
    dof rz ry rx
  end
  begin
    id 4
    name neck
    direction 0 1 0
    length 1.25
    axis 0 0 0 XYZ
    dof rx ry rz
  end
  begin
    id 5
    name arm
    direction 0.8 0.6 0
    length 3
    axis 0 90 0 XYZ
    dof ry rx
  end
:hierarchy
  begin
    root lhip spine
    lhip lknee
    spine neck arm
  end
)";

inline constexpr const char* kBranchingAmc = R"(:FULLY-SPECIFIED
:DEGREES
1
root 0 0 0 0 0 0
lhip 0 0 0
lknee 0
spine 0 0 0
neck 0 0 0
arm 0 0
2
root 10.25 -3.5 7.125 15 -30 45
lhip -10 5 3
lknee 45
spine 30 -20 10
neck 170 -85 60
arm 12.5 -33
3
root -4 17.75 0.5 -120 60 -175
lhip 80 -60 120
lknee -150
spine -90 45 179
neck 5 89.9 5
arm -170 90
)";

}  // namespace pellwick::test
