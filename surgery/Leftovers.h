#pragma once

#include <QString>

// A copy writes its files hidden beside their targets, named
// ".Varnosk-<machine>-<process id>-<16 hex digits>.part". <machine> stands for this host, its boot
// and its process-id namespace: only there does the process id tell whether the writer still runs.
// A run that is killed before it puts its files in place can leave such a file behind.

// 16 hex digits that stand for the machine, the same for every process that shares its view of
// process ids.
QString machineTag();

// A new name for a hidden file of the process pid.
QString hiddenFileName(qint64 pid);

// Whether the hidden file name in folder is provably dead: left by a process of this machine that
// no longer runs, or not written to for a day (from another machine, or an older version of this
// program, which named them ".Varnosk-<process id>-<16 hex digits>.part"). False for a name that is
// not one of ours.
bool isDeadLeftover(const QString& folder, const QString& name);

// Removes the hidden files in folder that are provably dead. Returns how many.
int removeStaleLeftovers(const QString& folder);
