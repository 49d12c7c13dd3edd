-- The demo's products may be ordered; the wards order to the pharmacy.
UPDATE PRODUTOS SET ATIVO = 'S';
UPDATE CCUSTO SET ATIVO = 'S';
