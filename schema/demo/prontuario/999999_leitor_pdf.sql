-- The demo keeps PDFs per attendance in the prescription (page "Monitorização").
UPDATE OR INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, DESCRICAO, VALOR)
VALUES ('VANTELO', 'LeitorPDF', 'Visualizador de Arquivos PDF.', 'S')
MATCHING (SISTEMA, PARAMETRO);
