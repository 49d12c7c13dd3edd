-- The receivables as other modules see them: the receivable's number and the
-- document it came from ("CPS" + attendance number for an attendance).
CREATE VIEW CPR1 (NUMEROCPR, DOCUMENTO) AS
  SELECT CODIGO, DOCUMENTO FROM CPR WHERE TIPO = 'R';
