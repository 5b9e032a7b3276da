#pragma once
// Sheet numbers of the financial workbook (finance.vts and a plan's <name>3.vts), counted from 1
// as the workbook control's activeSheet takes them.

namespace workspace {

enum FinanceSheet : int {
    BreakEven = 1,
    Ratios,
    Balance,
    Depreciation,
    Income,
    Loans,
    Advertising,
    Funds,
    Budget,
    Hypotheses,
};

inline constexpr int kFinanceSheetCount = Hypotheses;

} // namespace workspace
