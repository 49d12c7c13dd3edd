-- The exam-results site's password is kept as a salted hash
-- ("pbkdf2-sha256$<iterations>$<salt>$<key>"), longer than the old 10 digits.
ALTER TABLE PACIENTE ALTER SENHA TYPE VARCHAR(128);
