-- Potassium chloride 19.1%, a high-alert product of the demo's stock.
INSERT INTO PRODUTOS (NUMERO, A_NOME, TIPO, GRUPO, PRECOULTCOMPRA, ATIVO, ALTAVIGILANCIA) VALUES (9981, 'CLORETO DE POTASSIO 19,1% 10ML', 1, 2, 0.85, 'S', 'S');
