#include "store/ui/LuckyHelperGrid.h"

#include "app/ui/uVirtualTreeHelper.h"
#include "store/SqliteHelper.h"

void FillPrizeGrid(TVirtualTreeAdapter& adapter)
{
    ResultTable table = SelectTable(SqlLines({QStringLiteral(" select * "), QStringLiteral(" from vb_Prize_HadNum "),
                                              QStringLiteral(" order by sort asc ")}),
                                    DatabaseFile);
    adapter.Clear();
    const TGridUpdate update(adapter);
    adapter.AddRows(table.Count());
    static const char* const fields[] = {"id", "Title", "AllNum", "PerNum", "HadNum", "PrizeTitle", "PicName", "Sort"};
    for (int row = 0; !table.Eof(); ++row, table.Next()) {
        adapter.SetCell(0, row, QString::number(row + 1));
        for (int i = 0; i < 8; ++i)
            adapter.SetCell(i + 1, row, table.GetFieldValByName(QString::fromLatin1(fields[i])));
    }
}
