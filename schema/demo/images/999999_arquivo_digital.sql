-- Two documents of the company's digital archive: a tax note under FISCAL
-- and a staff form under RH, both plain text.
INSERT INTO IMAGENS (TIPO, NOME, ARQUIVO, ARQUIVODIGITAL, EXTENSAO, IMAGEM, DATA, USER1, DATA1)
VALUES ('NF2026', 'NOTA FISCAL 1234', 'FISCAL', 'S', 'TXT',
        'NOTA FISCAL DE SERVICOS 1234' || ASCII_CHAR(10) || 'Servicos hospitalares prestados em dezembro.' || ASCII_CHAR(10) ||
        'Valor total: R$ 12.450,00', CURRENT_DATE - 3, 1, CURRENT_DATE - 3);
INSERT INTO IMAGENS (TIPO, NOME, ARQUIVO, ARQUIVODIGITAL, EXTENSAO, IMAGEM, DATA, USER1, DATA1)
VALUES ('ADMISSAO', 'FICHA DE ADMISSAO', 'RH', 'S', 'TXT',
        'FICHA DE ADMISSAO DE FUNCIONARIO' || ASCII_CHAR(10) || 'Setor: Enfermagem', CURRENT_DATE - 10, 1, CURRENT_DATE - 10);
