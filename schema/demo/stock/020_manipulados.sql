-- Compounded products the physician's record offers.
INSERT INTO MANIPULADO (INDICE, DESCRICAO, OBSERVACAO, ATIVO)
VALUES (1, 'CREME DE UREIA 10%', 'Ureia 10 g
Creme base qsp 100 g
Aplicar 2 vezes ao dia', 'S');
