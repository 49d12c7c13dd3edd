#pragma once
// All areas of the shared data module in one object, for the module itself
// (its construction and its catalogue): a member of an area converts to a
// member of this aggregate, so one catalogue table names them all.
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosMatMed.h"
#include "data/DadosPacientes.h"
#include "data/DadosPesquisas.h"
#include "data/DadosProfissionais.h"
#include "data/DadosProntuario.h"
#include "data/DadosTabelas.h"
#include "data/DadosUsuarios.h"

struct TAreasDados : TDadosEmpresa, TDadosUsuarios, TDadosProfissionais, TDadosConvenios,
                     TDadosTabelas, TDadosMatMed, TDadosPacientes, TDadosAtendimento,
                     TDadosConta, TDadosInternacao, TDadosAgenda, TDadosProntuario, TDadosPesquisas {};
