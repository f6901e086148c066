#pragma once

class TVirtualTreeAdapter;

// Fills the prize list's grid from vb_Prize_HadNum in Sort order. A query error is raised before the
// grid is touched.
void FillPrizeGrid(TVirtualTreeAdapter& adapter);
