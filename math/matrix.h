// Matrix: a 4x4 matrix of doubles with value semantics.
//
// Conventions:
//   - element (row, column), both counted from 0;
//   - rotations fill the upper-left 3x3 block and are laid out for column
//     vectors, so in a product A * B the right factor B acts first;
//   - row 3 and column 3 of every rotation are those of the identity.
// A default-constructed matrix is the identity (every user of an
// uninitialised matrix in the conversion sets all elements first, so this
// changes nothing and makes misuse harmless).
//
// The product forms each element as a sum that starts at 0.0 and adds the
// terms for k = 0, 1, 2, 3 in that order. Signed zeros reach the BVH file
// ("-0.0000"), so this order of operations is part of the contract.
#pragma once

#include <array>

namespace pellwick {

class Matrix {
 public:
  Matrix() { SetIdentity(); }

  static Matrix Identity() { return Matrix(); }

  void SetIdentity() {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) e_[r][c] = r == c ? 1.0 : 0.0;
    }
  }

  double& operator()(int row, int column) { return e_[row][column]; }
  double operator()(int row, int column) const { return e_[row][column]; }

  friend Matrix operator*(const Matrix& a, const Matrix& b) {
    Matrix result;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        double sum = 0.0;
        for (int k = 0; k < 4; ++k) sum += a.e_[i][k] * b.e_[k][j];
        result.e_[i][j] = sum;
      }
    }
    return result;
  }

  Matrix Transposed() const {
    Matrix result;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) result.e_[c][r] = e_[r][c];
    }
    return result;
  }

  friend bool operator==(const Matrix&, const Matrix&) = default;

 private:
  std::array<std::array<double, 4>, 4> e_;
};

// The upper-left 3x3 block of a rotation matrix, on its own: the joint
// conversion works on these, since row 3 and column 3 of its matrices are
// those of the identity and take no part in the angles.
struct RotationBlock {
  double e[3][3];

  double& operator()(int row, int column) { return e[row][column]; }
  double operator()(int row, int column) const { return e[row][column]; }

  static RotationBlock Identity() { return {{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}}; }

  // The upper-left block of m, element for element.
  static RotationBlock Of(const Matrix& m) {
    RotationBlock block;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) block.e[r][c] = m(r, c);
    }
    return block;
  }

  // Puts the block into the upper-left block of m; the rest stays.
  void CopyTo(Matrix& m) const {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) m(r, c) = e[r][c];
    }
  }
};

}  // namespace pellwick
