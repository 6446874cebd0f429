// SPDX-License-Identifier: GPL-3.0-or-later
// A table as CSV for a spreadsheet.

// RFC 4180: fields separated by commas, a field with a comma, a quote, CR or LF quoted and its
// quotes doubled, every record ended by CR LF; UTF-8 after a BOM, so that spreadsheets in Japan
// read it as UTF-8 and not as Shift_JIS.
//   csvBytes([['a', 'b,c'], ['1"', '']]) -> EF BB BF ‹a,"b,c"\r\n"1""",\r\n›
export function csvBytes(records) {
  const field = (text) => (/[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text);
  const text = records.map((record) => `${record.map(field).join(',')}\r\n`).join('');
  return new TextEncoder().encode(`\uFEFF${text}`);
}
