// Small skeleton and motion texts shared by the reader and driver tests.
#pragma once

#include <string>

namespace pellwick::test {

// root (tx ty tz rx ry rz) with children lfemur (rx ry rz) and head (no
// degrees of freedom); lfemur has the child ltibia (rx).
inline constexpr const char* kSmallAsf = R"(:version 1.10
:name small
:units
  mass 1.0
  length 0.45
  angle deg
:documentation
  test skeleton
:root
  order TX TY TZ RX RY RZ
  axis XYZ
  position 0 0 0
  orientation 0 0 0
:bonedata
  begin
    id 1
    name lfemur
    direction 0 -1 0
    length 7
    axis 0 0 20 XYZ
    dof rx ry rz
    limits (-160.0 20.0)
           (-70.0 70.0)
           (-60.0 70.0)
  end
  begin
    id 2
    name ltibia
    direction 0 -1 0
    length 6
    axis 0 0 20 XYZ
    dof rx
    limits (-10.0 170.0)
  end
  begin
    id 3
    name head
    direction 0 1 0
    length 2
    axis 0 0 0 XYZ
  end
:hierarchy
  begin
    root lfemur head
    lfemur ltibia
  end
)";

// One frame of kSmallAsf's motion, numbered n.
inline std::string SmallFrame(int n) {
  return std::to_string(n) + "\nroot 1 2 3 10 20 30\nlfemur -10 5 3\nltibia 45\n";
}

inline std::string SmallAmc(int frames) {
  std::string text = "#!OML:ASF small.asf\n:FULLY-SPECIFIED\n:DEGREES\n";
  for (int i = 1; i <= frames; ++i) text += SmallFrame(i);
  return text;
}

}  // namespace pellwick::test
