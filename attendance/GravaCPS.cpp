#include "attendance/GravaCPS.h"

#include <QtWidgets/QWidget>

TGravaCPS::TGravaCPS(QWidget* janela) : m_janela(janela) {}

TGravaCPS::~TGravaCPS() = default;

QString TGravaCPS::IncluiAtendimento() { return QString(); }

void TGravaCPS::CopiaSolicitante() {}

void TGravaCPS::ActGravarExecute() {}
