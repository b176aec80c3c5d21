#pragma once
namespace host {
class HeadlessHost;
}
// Gives the host its screenshot command when a renderer is built in.
void installScreenshots(host::HeadlessHost& h);
