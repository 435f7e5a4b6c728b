#pragma once

#include <QIcon>
#include <QString>

// The pictures of the preview's buttons, by resource name: "ExPrintOut", "ExSave",
// "ExSendMail", "ExFirstPage", "ExPriorPage", "ExNextPage", "ExLastPage" and
// "ExClose". Drawn in code; an unknown name gives an empty icon.
QIcon PreviewGlyph(const QString &name);
