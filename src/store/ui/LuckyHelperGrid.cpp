/*
 * Fills the prize grid from one query over vb_Prize_HadNum, with each prize's Scope taken from
 * tb_Prize and a missing scope read as empty text. All rows are added up front from the result's
 * count, then filled as the table is walked.
 */
#include "store/ui/LuckyHelperGrid.h"

#include "app/ui/uVirtualTreeHelper.h"
#include "store/Groups.h"
#include "store/SqliteHelper.h"

void FillPrizeGrid(TVirtualTreeAdapter& adapter)
{
    ResultTable table = SelectTable(
        SqlLines({QStringLiteral(" select v.*, (select ifnull(Scope, '') from tb_Prize p where p.id = v.id) "
                                 "as Scope "),
                  QStringLiteral(" from vb_Prize_HadNum v "), QStringLiteral(" order by v.Sort asc ")}),
        DatabaseFile);
    adapter.Clear();
    const TGridUpdate update(adapter);
    adapter.AddRows(table.Count());
    static const char* const fields[] = {"id", "Title", "AllNum", "PerNum", "HadNum", "PrizeTitle", "PicName", "Sort"};
    for (int row = 0; !table.Eof(); ++row, table.Next()) {
        // Column 0 holds the 1-based row number, columns 1 to 8 follow fields in order, and
        // columns 9 and 10 hold the scope.
        adapter.SetCell(0, row, QString::number(row + 1));
        for (int i = 0; i < 8; ++i)
            adapter.SetCell(i + 1, row, table.GetFieldValByName(QString::fromLatin1(fields[i])));
        // The scope as the list shows it, and as it is stored (for the editor).
        const Groups::Scope scope = Groups::ParseScope(table.GetFieldValByName(QStringLiteral("Scope")));
        adapter.SetCell(9, row, scope.Display());
        adapter.SetCell(10, row, scope.Stored());
    }
}
