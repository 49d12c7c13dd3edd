-- Groups the designer makes are numbered after the demo's own.
SET GENERATOR GEN_PRONTUARIO_GRUPO_ID TO 1000;
