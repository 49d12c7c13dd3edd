-- The prescription of the demo shows its "Lista de Produtos/Substancias e
-- Mini-DEF" button (the stock's product lookup).
UPDATE OR INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, DESCRICAO, VALOR)
VALUES ('VANTELO', 'BtConsultaMedicPrescricao', 'Exibe a lista de produtos na prescrição', 'S')
MATCHING (SISTEMA, PARAMETRO);
