// 4x4 matrices as Float64Array(16), column-major like three.js, for the
// view's forward kinematics (bvh.js, gltf_take.js).

// The product a b (b applied first).
export function multiply(a, b) {
  const out = new Float64Array(16);
  for (let col = 0; col < 4; col++) {
    for (let row = 0; row < 4; row++) {
      let sum = 0;
      for (let k = 0; k < 4; k++) sum += a[k * 4 + row] * b[col * 4 + k];
      out[col * 4 + row] = sum;
    }
  }
  return out;
}
