# breakdown.awk PRESSES TRACE -- where the time of each key press goes, from the
# presses (bench/keypress.py) and the trace bench/frametimes.c writes: for each
# press, its steps to the first frame after it that sends more than 800 window
# pixels. Prints the presses counted, then one row a step: mean and max in ms.
NR == FNR { press[++n] = $1; next }
$1 == "W" { w[++nw] = $2; next }
$1 == "K" { k[++nk] = $2; next }
$1 == "S" { s[++ns] = $2; next }
$1 == "P" { ++np; pa[np] = $2; pb[np] = $3; pc[np] = $4; pd[np] = $5; pe[np] = $6; pf[np] = $7; px[np] = $8; next }
$1 == "M" { m[np] = $2; next }
function step(name, v) { sum[name] += v; if (v > max[name]) max[name] = v; if (!(name in seen)) { seen[name] = 1; order[++no] = name } }
END {
  iw = 1; ik = 1; is = 1; ip = 1; count = 0
  for (i = 1; i <= n; i++) {
    p = press[i]
    while (ik <= nk && k[ik] <= p) ik++
    if (ik > nk) break
    kt = k[ik]
    # A press whose key was not read at the next tick went unseen (never
    # released, or read as a repeat): left out, and counted.
    if (kt - p > 0.1) { lost++; continue }
    while (ip <= np && (pa[ip] <= kt || px[ip] <= 800)) ip++
    if (ip > np) break
    while (iw < nw && w[iw + 1] <= kt) iw++
    while (is < ns && s[is + 1] <= pa[ip]) is++
    if (w[iw] > kt || s[is] < kt) continue
    count++
    step("press to the tick's wake", w[iw] - p)
    step("wake to the key read", kt - w[iw])
    step("key read to the present's start (the pass, drawing)", s[is] - kt)
    step("converting and enlarging (the game's present to SDL's)", pa[ip] - s[is])
    if (pb[ip] > 0 && pd[ip] > 0) {
      step("SDL (or OpenGL) before its put", pb[ip] - pa[ip])
      step("the put (XShmPutImage)", pc[ip] - pb[ip])
      step("put to XSync", pd[ip] - pc[ip])
      step("XSync (the server's copy, its answer)", pe[ip] - pd[ip])
      step("XSync to the present's return", pf[ip] - pe[ip])
    } else {
      step("SDL's present, no put and XSync seen", pf[ip] - pa[ip])
    }
    step("the measuring (writing the two lines)", m[ip] - pf[ip])
    step("press to the present's return (key to frame)", pf[ip] - p)
  }
  printf "%d presses (%d left out)\n", count, lost
  for (j = 1; j <= no; j++)
    printf "| %s | %.3f | %.3f |\n", order[j], sum[order[j]] / count * 1000, max[order[j]] * 1000
}
