/*
 * Computes c, then b from c, then a from b; peak 1 at length 2 gives -1, 4 and -3.
 */
#include "signal_muscle.h"

ParabolaCoefficients ActiveForceParabola(double peak, double optimalLength)
{
    ParabolaCoefficients q;
    q.c = -4.0 * peak / (optimalLength * optimalLength);
    q.b = -2.0 * q.c * optimalLength;
    q.a = peak - q.b * optimalLength / 2.0;
    return q;
}
